/*
 * Shows a borderless memo editor beside a grid cell and keeps the window sized to its text. A
 * hidden label is given the same font and text and measured after each change, and the window
 * takes the label's size plus a margin. Each resize lays the editor over the window again. The
 * length limit applies only once ShowNote has run, and Esc in the editor reaches txtNote_KeyPress
 * through the event filter.
 */
#include "order/frmFlexNote.h"

#include "platform/FlexGrid.h"
#include "platform/ui.h"
#include "platform/windowfit.h"

#include <QKeyEvent>
#include <QTextCursor>

frmFlexNote::frmFlexNote()
{
    setObjectName("frmFlexNote");
    setWindowTitle("メモ");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(ui::tw(2595), ui::tw(2850));

    lblNote = new QLabel(this);
    lblNote->setObjectName("lblNote");
    lblNote->hide();

    txtNote = new QPlainTextEdit(this);
    txtNote->setObjectName("txtNote");
    txtNote->setFrameShape(QFrame::NoFrame);
    ui::setBackColor(txtNote, palette().color(QPalette::ToolTipBase));
    txtNote->installEventFilter(this);
    connect(txtNote, &QPlainTextEdit::textChanged, this, &frmFlexNote::txtNote_Change);
    // Lays the editor out for the starting size before any resize event comes.
    Form_Resize();
}

void frmFlexNote::ShowNote(FlexGrid* grid, int row, int col)
{
    if (!grid)
        return;
    // Held as a QPointer, so noteGrid() gives null once the grid is destroyed.
    mGrid = grid;
    mRow = row;
    mCol = col;
    txtNote->setFont(grid->font());
    lblNote->setFont(grid->font());

    // Twips from the top left of the screen: the form that holds the grid,
    // the grid within it, the cell within the grid, and a fixed offset.
    QWidget* form = grid->window();
    const QPoint gridPos = form == grid ? QPoint() : grid->mapTo(form, QPoint(0, 0));
    const QPoint cellOrigin = grid->viewport()->geometry().topLeft();
    // Pixels times 15 give twips, the unit of the whole sum: a cell 100 pixels in gives 1500.
    const int colPos = (cellOrigin.x() + grid->columnViewportPosition(col)) * 15;
    const int rowPos = (cellOrigin.y() + grid->rowViewportPosition(row)) * 15;
    const int left = form->x() * 15 + gridPos.x() * 15 + colPos + grid->ColWidth(col) + 500;
    const int top = form->y() * 15 + gridPos.y() * 15 + rowPos + 4700;

    lblNote->setText(txtNote->toPlainText());
    lblNote->adjustSize();
    move(ui::tw(left), ui::tw(top));
    resize(lblNote->width() + ui::tw(300), lblNote->height() + ui::tw(150));
    // Until this point the limit is 0, and txtNote_Change cuts nothing.
    mMaxLength = kMaxLength;
    show();
    // Below a cell low on the screen the memo would open off the screen.
    windowfit::fit(this);
}

void frmFlexNote::Form_Resize()
{
    if (!txtNote)
        return;
    // The editor stops 40 twips short of the right and bottom edges, and qMax keeps a tiny window
    // from giving negative sizes.
    txtNote->setGeometry(0, 0, qMax(0, width() - ui::tw(40)), qMax(0, height() - ui::tw(40)));
}

void frmFlexNote::txtNote_Change()
{
    if (mMaxLength > 0) {
        const QString text = txtNote->toPlainText();
        if (text.size() > mMaxLength) {
            // Cutting the text raises this handler again with the kept text.
            QTextCursor c = txtNote->textCursor();
            const int pos = c.position();
            txtNote->setPlainText(text.left(mMaxLength));
            c = txtNote->textCursor();
            // A paste that makes 32005 characters keeps the first 32000, and the cursor moves back
            // no further than the new end.
            c.setPosition(qMin(pos, mMaxLength));
            txtNote->setTextCursor(c);
            return;
        }
    }
    lblNote->setText(txtNote->toPlainText());
    lblNote->adjustSize();
    resize(lblNote->width() + ui::tw(300), lblNote->height() + ui::tw(150));
}

void frmFlexNote::txtNote_KeyPress(int keyAscii)
{
    // 27 is the code the event filter passes for Esc.
    if (keyAscii == 27)
        unload();
}

void frmFlexNote::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

bool frmFlexNote::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtNote && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        txtNote_KeyPress(27);
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
