// A chart on screen: plain data (categories and series of numbers) and a
// small widget that paints it with QPainter, bars or lines over a value
// axis from 0.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <utility>

struct ChartData {
    enum class Type { Bars, Lines, LineMarkers };
    struct Series {
        QString name;
        QVector<double> values; // one per category; a missing one counts as 0
    };
    QString title;           // drawn on top; empty: none
    bool legend = true;      // the series' names at the bottom
    Type type = Type::Bars;
    QStringList categories;  // kept as given: an empty or repeated label stays at its own point
    QVector<Series> series;
};

class ChartView : public QWidget {
    Q_OBJECT
public:
    // At most this many labels under the horizontal axis.
    static constexpr int kMostLabels = 40;

    explicit ChartView(QWidget* parent = nullptr);

    // Stores the chart and schedules a repaint; the work is done when painted.
    void setData(ChartData data);
    // An empty chart: nothing but the white background.
    void clear();
    const ChartData& data() const { return m_data; }

    // The labels under the horizontal axis as (point index, text): every
    // category when there are at most kMostLabels, else every n-th one from
    // the first, so no more than kMostLabels. An empty text draws nothing.
    QVector<std::pair<int, QString>> axisLabels() const;

    // The colour series i is drawn in (the palette repeats).
    static QColor seriesColour(int i);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartData m_data;
};
