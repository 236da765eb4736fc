#include "platform/screenfit.h"

#include <QtGlobal>

namespace screenfit {

namespace {

// The start of a span of length size that lies within [low, low + room),
// as near to start as possible; a span longer than the room starts at low.
int within(int start, int size, int low, int room)
{
    return qMax(low, qMin(start, low + room - size));
}

} // namespace

QRect place(const QRect& client, const QMargins& frame, const QRect& available)
{
    const int roomW = available.width() - frame.left() - frame.right();
    const int roomH = available.height() - frame.top() - frame.bottom();
    const int w = qMax(1, qMin(client.width(), roomW));
    const int h = qMax(1, qMin(client.height(), roomH));
    const int x = within(client.x(), w, available.x() + frame.left(), roomW);
    const int y = within(client.y(), h, available.y() + frame.top(), roomH);
    return QRect(x, y, w, h);
}

} // namespace screenfit
