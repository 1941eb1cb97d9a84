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
    explicit CacheLRU(qsizetype capacidad) : capacidad_(capacidad) {}

    // Where an entry stands: its holder reaches it again without hashing its
    // key, for as long as no entry has left the cache since it was taken.
    struct Marca {
        typename Lista::iterator it{};
        quint64 generacion = 0;  // 0: no entry
    };
    // The mark of the most recently used entry (the one just found or put).
    Marca MarcaDelUltimo() { return lista_.empty() ? Marca{} : Marca{lista_.begin(), generacion_}; }
    // The entry of a mark, now the most recently used, as Busca(its key)
    // would give it; nullptr when an entry has left the cache since.
    V* Vuelve(const Marca& m) {
        if (m.generacion != generacion_) return nullptr;
        if (m.it != lista_.begin()) lista_.splice(lista_.begin(), lista_, m.it);
        return &m.it->second;
    }
    // The same without counting it as used.
    V* Entrada(const Marca& m) { return m.generacion == generacion_ ? &m.it->second : nullptr; }

    // The entry of k, now the most recently used; nullptr when there is none.
    // The pointer stays valid until the entry is trimmed or removed.
    V* Busca(const K& k) {
        const auto it = indice_.constFind(k);
        if (it == indice_.cend()) return nullptr;
        if (*it != lista_.begin()) lista_.splice(lista_.begin(), lista_, *it);
        return &(*it)->second;
    }

    // Puts v under k (replacing what was there) as the most recently used.
    V& Pon(const K& k, V v) {
        if (V* x = Busca(k)) {
            *x = std::move(v);
            return *x;
        }
        lista_.emplace_front(k, std::move(v));
        indice_.insert(k, lista_.begin());
        return lista_.front().second;
    }

    void Quita(const K& k) {
        const auto it = indice_.constFind(k);
        if (it == indice_.cend()) return;
        lista_.erase(*it);
        indice_.erase(it);
        ++generacion_;
    }

    // Lets go of the least recently used entries beyond the size, calling
    // suelta(value) on each.
    template <typename F>
    void Recorta(F&& suelta) {
        while (lista_.size() > size_t(capacidad_)) {
            suelta(lista_.back().second);
            indice_.remove(lista_.back().first);
            lista_.pop_back();
            ++generacion_;
        }
    }

    template <typename F>
    void Vacia(F&& suelta) {
        for (auto& e : lista_) suelta(e.second);
        lista_.clear();
        indice_.clear();
        ++generacion_;
    }

    qsizetype Tamano() const { return qsizetype(lista_.size()); }

private:
    qsizetype capacidad_;
    quint64 generacion_ = 1;  // counts the times entries left: older marks are stale
    Lista lista_;
    QHash<K, typename Lista::iterator> indice_;
};
