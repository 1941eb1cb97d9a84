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
    }

    // Lets go of the least recently used entries beyond the size, calling
    // suelta(value) on each.
    template <typename F>
    void Recorta(F&& suelta) {
        while (lista_.size() > size_t(capacidad_)) {
            suelta(lista_.back().second);
            indice_.remove(lista_.back().first);
            lista_.pop_back();
        }
    }

    template <typename F>
    void Vacia(F&& suelta) {
        for (auto& e : lista_) suelta(e.second);
        lista_.clear();
        indice_.clear();
    }

    qsizetype Tamano() const { return qsizetype(lista_.size()); }

private:
    qsizetype capacidad_;
    Lista lista_;
    QHash<K, typename Lista::iterator> indice_;
};
