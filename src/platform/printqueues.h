// What a job needs to know of the print queues before it is painted (which
// queue is the default, the resolution its printer prints at), as the print
// system (CUPS) gives it: read through the CUPS library on threads of their
// own and kept per print server and queue, so that no screen waits on the
// print system.
//
// A queue is read in the background the first time it is asked for and when
// refresh() reads every queue; each later ask checks in the background
// whether the queue's configuration (or the user's own options, lpoptions)
// changed since, and reads it again only then. Until a read has ended the
// last value read stands. A print system that does not answer is given up
// after a few seconds, and what was known stays.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

namespace printqueues {

// The resolution the queue prints at, dots per inch across, as last read:
// the user's own default of its Resolution option where lpoptions sets one,
// else the queue's default printer-resolution; 0 when the queue names none,
// is not known to the print system or has not been read yet. Never waits:
// it starts the queue's read or check in the background.
int resolution(const QString& queue);

// The print system's default queue as last read ("" when it has none);
// nothing until a read has answered. A queue is named the default once its
// own read has ended, so that a document made for it knows its resolution.
// A read given up for want of an answer changes nothing. Where nothing
// takes connections as the print system (its socket absent or refusing
// them) and this counter never read a default queue from one (in any run:
// the program folder keeps that it did), there is none (""); where it once
// read one, nothing is known until the print system answers. Never waits:
// it starts a check of the default in the background.
std::optional<QString> defaultQueue();

// The queue the print system last named its default, when it now names
// none (the queue was removed, or is no longer the default): the one named
// in this run, else the one this counter printed on in a run before (the
// program folder keeps it); "" when a queue was the default but its name
// is lost (the program folder's note is empty, cannot be read, or holds no
// queue name: rememberedQueue); nothing when it names one, or never named
// one on this counter.
std::optional<QString> lostDefaultQueue();

// What the note of the program folder tells of the default queue this
// counter last read (its text given): the queue's name, or "" when the
// text names no queue (empty, several lines, or what CUPS refuses in a
// queue's name: a blank or a control character, / \ ? ' " #, more than 127
// bytes, or bytes that are no UTF-8).
QString rememberedQueue(const QByteArray& note);

// The print system's queues, in the order it lists them, as last read
// (none until a read has answered), and the description it keeps for a
// queue (its printer-info; "" when it has none or is not known). Never
// wait: each starts a new read of the list in the background, which reads
// a queue not known before.
QStringList queues();
QString description(const QString& queue);

// Reads every queue of the print system again in the background, whatever
// is known of them: at the start and when the printer settings change. The
// values known so far stand until the reads end.
void refresh();

// The resolution an option's value names ("203dpi", "300x600dpi",
// "80dpcm"), dots per inch across; 0 when it names none.
int resolutionOfValue(const QString& value);

// Whether nothing takes connections as the print system the program's
// jobs go to (CUPS_SERVER, else the system's): its socket is absent or
// refuses them, or its host refuses the port on every address. A print
// system that takes the connection, answers or not, is there. May take a
// few seconds: never asked on the screen's thread.
bool unreachableNow();
// Whether the print system the program's jobs go to answers now that it
// has no queue of this name (removed since it was listed: the queue is
// then struck from the list as last read, and the list read again);
// false when it has it, nothing when it does not answer. May take a few
// seconds: never asked on the screen's thread.
std::optional<bool> goneNow(const QString& queue);

// Test seam: how long a read waits for each answer of the print system,
// seconds; 0 the default (10 s).
void setAnswerSeconds(double seconds);

// Test seams: waits until no read or check is running, at most ms
// milliseconds; false when one still is. The reads of a queue's resolution
// from the print system so far (a check that finds nothing changed is not
// one), for the print server the program is given now.
bool waitForReads(int ms);
int readsOf(const QString& queue);

// Calls then on the screen's thread (from its event loop) once a read has
// learnt which queue the print system names its default, or that it names
// none, and the default queue's own read (its resolution) has ended: soon
// when they have. Until then the default is asked again in the
// background whenever a read of it has ended without an answer, at most
// once a second. Nothing is called once context is gone; context lives on
// the screen's thread.
void whenDefaultKnown(QObject* context, std::function<void()> then);

} // namespace printqueues
