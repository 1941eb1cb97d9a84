#pragma once
// The last few values worked out from their keys, kept per thread by their
// users: for keys that come again and again (the date of a document, read
// back and converted in every line) whose value is dear to work out. Each
// user says in its comment what its memo buys, measured by a benchmark run
// in turn against a scratch build whose Lee returns calcula(k) at once.
#include <algorithm>
#include <array>

template <typename K, typename V, int N>
class Recientes {
public:
    // The value kept for k, or calcula(k), kept then in place of the oldest.
    template <typename Clave, typename F>
    V Lee(const Clave& k, F&& calcula) {
        for (int i = 0; i < usadas_; ++i)
            if (claves_[i] == k) return valores_[i];
        const int i = proxima_;
        proxima_ = (proxima_ + 1) % N;
        usadas_ = std::min(usadas_ + 1, N);
        claves_[i] = K(k);
        valores_[i] = calcula(k);
        return valores_[i];
    }

private:
    std::array<K, N> claves_{};
    std::array<V, N> valores_{};
    int usadas_ = 0, proxima_ = 0;
};
