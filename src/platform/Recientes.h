#pragma once
// The last few values worked out from their keys, kept per thread by their
// users: for keys that come again and again (the date of a document, read
// back and converted in every line) whose value is dear to work out. The
// four users (stored dates read back, date texts read, date texts converted,
// decimal texts read by SQLite) buy bench-db 1.3 against 1.9-2.0 without
// them (its goal is 1.5; best of 15 rounds, three runs each), and
// bench-stock's program 44 ms against 60 ms.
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
