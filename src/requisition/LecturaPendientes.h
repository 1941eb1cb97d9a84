#pragma once
// The reading of the requisition window's pending list: the requisitions of
// the session's user (or of every user, for an administrator) that have
// pending lines, one row per requisition and origin, each with the voucher
// linked to its origin.
//
// It has two forms, and the data object says which applies: the server's
// statements as the window has always sent them (one query per origin for
// the linked vouchers), and the embedded file's, which reads the same rows
// in the same order through a plan that file runs well (the linked vouchers
// of every origin in one query).
#include <QString>
#include <QVector>
#include <array>

// A row of the list by its columns: 0 number, 1 load date, 2 promised date,
// 3 comment, 4 linked voucher, 5 its date, 6 mode, 7 user.
using FilaPendiente = std::array<QString, 8>;

class Valor;
// A column's text as the list shows it (a null as the empty text).
QString TextoDeLista(const Valor& v);

// The list's statement. `camposSolicitud` is the window's select list of the
// requisition, which the server's form reads; the embedded form reads only
// the columns the list shows.
QString SentenciaPendientes(const QString& camposSolicitud, bool embebida);

// The list's rows as the database holds them now.
QVector<FilaPendiente> LeePendientes(const QString& camposSolicitud);
