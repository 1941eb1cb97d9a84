#pragma once
// A bounded cache that, when it grows beyond its size, lets go of the entries
// used least recently: the statements a program sends again and again stay,
// the ones it sent once go.
#include <QHash>
#include <list>
#include <utility>

template <typename K, typename V>
class CacheLRU {
    using Lista = std::list<std::pair<K, V>>;

public:
    // Where an entry stands: it stays valid until the entry is trimmed or
    // removed, which moves Version().
    using Lugar = typename Lista::iterator;

    explicit CacheLRU(qsizetype capacidad) : capacidad_(capacidad) {}

    // The entry of k, now the most recently used; nullptr when there is none.
    // The pointer stays valid until the entry is trimmed or removed.
    V* Busca(const K& k) {
        const Lugar l = BuscaLugar(k);
        return l == lista_.end() ? nullptr : &l->second;
    }
    // The same, as a place (Fin() when there is none).
    Lugar BuscaLugar(const K& k) {
        const auto it = indice_.constFind(k);
        if (it == indice_.cend()) return lista_.end();
        Usa(*it);
        return *it;
    }
    Lugar Fin() { return lista_.end(); }
    // The entry at l, found before, is used again: now the most recently used.
    void Usa(Lugar l) {
        if (l != lista_.begin()) lista_.splice(lista_.begin(), lista_, l);
    }

    // Puts v under k (replacing what was there) as the most recently used.
    V& Pon(const K& k, V v) { return PonLugar(k, std::move(v))->second; }
    Lugar PonLugar(const K& k, V v) {
        const Lugar l = BuscaLugar(k);
        if (l != lista_.end()) {
            l->second = std::move(v);
            return l;
        }
        lista_.emplace_front(k, std::move(v));
        indice_.insert(k, lista_.begin());
        return lista_.begin();
    }

    void Quita(const K& k) {
        const auto it = indice_.constFind(k);
        if (it == indice_.cend()) return;
        lista_.erase(*it);
        indice_.erase(it);
        ++version_;
    }

    // Lets go of the least recently used entries beyond the size, calling
    // suelta(value) on each.
    template <typename F>
    void Recorta(F&& suelta) {
        while (lista_.size() > size_t(capacidad_)) {
            suelta(lista_.back().second);
            indice_.remove(lista_.back().first);
            lista_.pop_back();
            ++version_;
        }
    }

    template <typename F>
    void Vacia(F&& suelta) {
        for (auto& e : lista_) suelta(e.second);
        lista_.clear();
        indice_.clear();
        ++version_;
    }

    qsizetype Tamano() const { return qsizetype(lista_.size()); }
    // Moves whenever an entry goes: a place or pointer kept from an older
    // version may be gone.
    quint64 Version() const { return version_; }

private:
    qsizetype capacidad_;
    quint64 version_ = 0;
    Lista lista_;
    QHash<K, typename Lista::iterator> indice_;
};
