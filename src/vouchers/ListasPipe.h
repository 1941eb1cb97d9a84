#pragma once
// Pipe lists: the lots, series, storage positions or quantities of one
// voucher line carried in one text. The written form is a bar, then every
// item followed by a bar ("|a|b|c|"); the empty text and "|" hold no item.
// The pick of an outgoing line is a lot and a series joined by the
// character 255 (ÿ); a position item is the position, "*" and the quantity.
//
// The routines keep no state and change nothing but their own arguments.
// Items are compared without regard to letter case; trimming removes spaces
// only (the character 255 is no blank).
//
// Lists outside the written form have defined results: a last item without
// its closing bar is an item like any other (in a list that holds at least
// one bar), a position item without "*" is a position without quantity,
// and a position past the end gives the empty text.
#include <QChar>
#include <QString>
#include <QStringList>

// A pipe list in its written form.
using ListaPipe = QString;

// The separator between the lot and the series of a pick.
inline constexpr QChar kSeparadorLoteSerie = QChar(0xFF);

// The pick of a row: the trimmed lot, the character 255, the trimmed series.
// A pick without series ends with the character 255; a row with neither
// gives the character 255 alone.
QString ClaveLoteSerie(const QString& lote, const QString& serie);
// An automatic lot as the stock stores it: right-aligned at width 25, its
// leading blanks part of its code ("                        2" is not the
// lot typed as "2"). Trailing blanks do not count.
bool EsLoteAutomaticoGuardado(const QString& lote);
// The pick of a stock row as the stock holds its lot: an automatic lot in
// its stored form keeps its leading blanks, anything else is ClaveLoteSerie.
QString ClaveLoteSerieGuardada(const QString& lote, const QString& serie);
// A lot as a dialog hands it back in a list: an automatic lot in its stored
// form (its leading blanks are its code), any other lot trimmed.
QString LoteEnLista(const QString& lote);
// The lots of a dialog's rows as the operator sees them: trimmed, except
// that where the rows hold an automatic lot and a typed lot of the same
// text, the automatic one says so ("2 (automático)"), so that the two are
// told apart.
QStringList LotesALaVista(const QStringList& guardados);
// The items of a list, each trimmed as DescomponeSerieLote gives them,
// except a pick of an automatic lot in its stored form, which keeps it.
QStringList PicksDeLista(const QString& lista);

// A pick split at its first character 255 (the lot before it, the series
// after it); without one, the whole text is the lot.
void SeparaClaveLoteSerie(const QString& clave, QString& lote, QString& serie);

// Writes a column as a list: "|", then every cell trimmed and a bar. With
// `guionSiBlanco` (the lot and series dialog's form) a blank cell is
// written "-" and a list without any item becomes the empty text; without
// it (the lot and position dialog's form) a blank cell is an empty item and
// a list without rows stays "|".
ListaPipe ArmaListaPipe(const QStringList& celdas, bool guionSiBlanco);

// The items, each trimmed, in elements 0 to n-1, followed by one empty
// element: the last index equals the number of items. An empty list gives
// the single empty element. A text without bars is one item; empty items
// (two bars in a row) are empty elements.
void DescomponeSerieLote(const QString& Serie_Lote, QStringList& arreglo);

// Splits a position list and its parallel lot list. Every position item is
// split at its first "*": the text before it into ArrPosiciones, the text
// after it into ArrCantidades (blanks beside the "*" stay). A text without
// any bar gives no position. The lots are split as DescomponeSerieLote
// does. Each array ends with one empty element.
void DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                    QStringList& ArrPosiciones, QStringList& ArrCantidades, QStringList& ArrLote);

// The number of items, empty items included; 0 for the empty text.
qint32 Cantidad_Series_Lotes(const QString& Pipes);

// Counts one list only: PipeSeries when it is not the empty text, else
// PIPELotes (the two are never paired). SinConsolidar: all its items;
// otherwise its distinct items (any case) that are not blank.
qint32 Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar);

// The items of a list, as they stand (untrimmed), in order: what
// `ExtraeSerieLote` gives for positions 1 to `Cantidad_Series_Lotes`.
QStringList ItemsDeLista(const QString& lista);

// The item at a position counted from 1, untrimmed (only the whole list is
// trimmed); the empty text for a position below 1 or past the last item.
QString ExtraeSerieLote(const QString& Serie_Lote, qint32 QuePosicion);

// The position (from 1) of the first item that, trimmed, equals the item
// searched, trimmed, in any case. An absent item gives the number of items
// plus 1 (past the end, so that the parallel item read there is empty); a
// list without bars gives 0, which callers take as "no earlier list".
qint32 Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote);

// The lot of the first positive quantity: both lists lose every character
// 255 (the caller's texts are rewritten), then the lot at the index of the
// first quantity above 0 is the result; the empty text when no quantity is
// positive or when the lot list has no item at that index.
QString ExtraeSerieLoteConValor(QString& Serie, QString& Lote);

// The distinct items that are not blank (any case), in the order they first
// occur, each after one blank (" a b"); the empty text for a list without
// bars.
QString StrSerieLote(const QString& Serie_Lote);

// A list of lots as a list of picks without series: a bar, then the list
// without its leading bar, with the character 255 before every bar
// ("|L1|L2|" gives "|L1ÿ|L2ÿ|"). The empty text and "|" give "|".
QString InsertaCHR255(const QString& iPipe);
