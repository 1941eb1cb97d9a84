#pragma once
// The automatic input consumption of a stock posting: the inputs (bill of
// materials) of the posted articles that are not produced in-house are taken
// out of stock as the rows of a "PE" voucher, one per input and lot, plus
// one row for the article itself on lines whose inputs are percentages.
struct Posteo;

// Runs inside the posting (which it shares) over the lines the posting
// worked out (Posteo::lineas), reading no grid cell itself; it calls nothing
// of the posting's own file, only what both share (PosteoStock). Writes
// nothing for OP, SPL, AJP and AJN, nor when DescargaInsumosProduccion or
// CargaInsumosProduccion is "SI". A failing row raises to the posting, and
// so does an input whose unit cannot be told in its article's base unit.
void ConsumoInsumos(Posteo& s);
