#pragma once
// What the program ties together before its window loads: the start-up's
// hand-over to the lookup list and its definitions file.
//
// The lookup list gets the connection and the definitions file
// (ArchivoConsultasVigente: the program folder's "consultas.dnl", else the
// user's own); a missing file of the user's is written with the default
// definitions (the free-text searches take their columns from it). A file
// that cannot be written leaves a line with the cause in the error log and
// the start-up goes on.
void EnlazaInicioPrograma();
