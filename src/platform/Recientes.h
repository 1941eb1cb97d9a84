#pragma once
// The last few values worked out from their keys, kept per thread by their
// users: for keys that come again and again (the date of a document, read
// back and converted in every line) whose value is dear to work out. Each
// user says in its comment what its memo buys; the benchmarks measure it
// again with `--sin-memo NOMBRE`, which turns that memo off for their run
// (the program never turns one off).
#include <algorithm>
#include <array>

// The memos, by the name a benchmark's `--sin-memo` gives them; the last
// two are kept by their user in a form of their own (see its comments).
enum class Memo : unsigned {
    FechaGuardada = 1,    // "fecha-guardada": stored dates read back
    FechaLeida = 2,       // "fecha-leida": date texts read
    FechaConvertida = 4,  // "fecha-convertida": date texts converted for SQLite
    TextosAsiento = 8,    // "textos-asiento": the texts an entry's rows repeat
    TipoDelPosteo = 16,   // "tipo-del-posteo": a posting's voucher type and motive
};
// The memos turned off (bits of Memo): set by a benchmark only.
inline unsigned gMemosApagados = 0;
// Whether memo `m` is on (a benchmark may have turned it off).
inline bool MemoEncendido(Memo m) { return !(gMemosApagados & unsigned(m)); }

template <typename K, typename V, int N>
class Recientes {
public:
    explicit Recientes(Memo memo) : memo_(unsigned(memo)) {}

    // The value kept for k, or calcula(k), kept then in place of the oldest.
    template <typename Clave, typename F>
    V Lee(const Clave& k, F&& calcula) {
        if (gMemosApagados & memo_) return calcula(k);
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
    unsigned memo_;
    std::array<K, N> claves_{};
    std::array<V, N> valores_{};
    int usadas_ = 0, proxima_ = 0;
};
