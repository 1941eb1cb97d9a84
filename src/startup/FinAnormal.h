#pragma once
// What an abnormal end leaves behind: its cause, in the error log
// "DNERR.LOG" and on standard error, before the process goes.
//
// Recorded:
// - a fatal message of Qt (`qFatal`): its text, line "qFatal";
// - an exception that nothing caught: its type and `what()`, line
//   "terminate";
// - SIGABRT, SIGSEGV, SIGBUS, SIGFPE or SIGILL on any thread: the signal,
//   line named after it, followed by the stack of the thread that received
//   it as `backtrace_symbols_fd` writes it (one frame a line, the
//   executable's own frames as offsets for addr2line). On the main thread a
//   stack overflow is recorded too: the handler runs on an alternate stack
//   of its own. When several threads fault at once, the first one's record
//   is written whole and once; the others wait for it (a few seconds at
//   most) and the process ends as the first signal ends it.
//
// Not recorded:
// - a stack overflow on any other thread. The program starts no thread of
//   its own; Qt and the embedded browser do, and such a thread has no
//   alternate stack, so the kernel ends the process without running the
//   handler (the core dump, where enabled, is all there is);
// - SIGTERM, SIGINT, SIGHUP (and SIGKILL): they end the program as asked,
//   with no line in the log.
//
// The lines have the log's usual form, with an empty answer, one line a
// report. A text that holds the session's password has it replaced by
// "****". Each record opens the log by its name again, so that a log renamed
// or deleted while the program runs gets a new file of that name; the
// descriptor opened at installation, kept above the standard ones, is used
// only when that open fails. After writing, the process ends as it would
// have: Qt's own handler still prints the fatal message and aborts, an
// uncaught exception aborts (its line stands in for the runtime's message,
// which would show the password), and a signal ends the process as the
// signal does (core dump included), its default action restored and the
// signal raised again. In a build with AddressSanitizer the sanitizer keeps
// SIGSEGV, SIGBUS and SIGFPE: it reports them itself, with more detail.
#include <QString>

namespace FinAnormal {

// Points every standard descriptor (0, 1, 2) that is closed at /dev/null, as
// a daemon does, so that no file the program opens later takes its number
// and receives what is written to standard output or error. Opens nothing
// else and allocates nothing: call it first thing in main(). Instala() calls
// it too.
void AseguraDescriptoresEstandar();

// Call once, early in main(), before the application object: opens the
// log's descriptor (with the checks every line of the log gets: append
// only, no symbolic link, a regular file of one name) and prepares its
// absolute path for the handlers, loads what a stack trace needs, and
// installs the Qt message handler (handing every message on to the one
// before it), the terminate handler and the signal handlers on an
// alternate stack. A log that cannot be opened leaves standard error alone
// to tell the cause.
void Instala();

// While one lives, a fatal message of Qt ends the process with `estado`
// after writing `aviso` alone on standard error (and a line "main" in the
// log) instead of aborting. For a step whose fatal messages have one known
// meaning, as building the application object, whose only fatal is a
// windowing system that cannot be started. Qt's other messages meanwhile
// are held back: if the fatal comes, they go to the log before it (line
// named after their kind: "qWarning", "qFatal" ...), for the administrator;
// if it does not, they go on to standard error when the step is over.
class SalidaAnteFatal {
public:
    SalidaAnteFatal(int estado, const QString& aviso);
    ~SalidaAnteFatal();
    SalidaAnteFatal(const SalidaAnteFatal&) = delete;
    SalidaAnteFatal& operator=(const SalidaAnteFatal&) = delete;
};

}  // namespace FinAnormal
