// The memo box: a borderless note beside a grid cell that grows and shrinks
// with its text. Esc closes it.
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

class FlexGrid;

class frmFlexNote : public QWidget, public DefaultInstance<frmFlexNote> {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 32000;

    frmFlexNote();

    QPlainTextEdit* txtNote = nullptr;
    // Measures the text: it takes the same text and font and sizes itself to it.
    QLabel* lblNote = nullptr;

    // Shows the memo beside the cell (row, col) of the grid.
    void ShowNote(FlexGrid* grid, int row, int col);

    void Form_Resize();
    void txtNote_Change();
    void txtNote_KeyPress(int keyAscii);

    FlexGrid* noteGrid() const { return mGrid; }
    int noteRow() const { return mRow; }
    int noteCol() const { return mCol; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fitToText();
    QPointer<FlexGrid> mGrid;
    int mRow = 0;
    int mCol = 0;
    int mMaxLength = 0;
};
