/*
 * Parses staff-typed numbers by matching the trimmed text against one pattern, removing the
 * commas, then converting and range-checking the value.
 */
#include "shared/TypedNumber.h"

#include <QRegularExpression>

namespace typednumber {

namespace {
// Plain digits, or digits grouped by threes with commas; an optional fraction.
const QRegularExpression kNumber(QStringLiteral("^(\\d+|\\d{1,3}(,\\d{3})+)(\\.\\d+)?$"));
} // namespace

std::optional<double> Decimal(const QString& text, double min, double max)
{
    const QString t = text.trimmed();
    if (!kNumber.match(t).hasMatch())
        return std::nullopt;
    QString digits = t;
    digits.remove(',');
    bool ok = false;
    const double v = digits.toDouble(&ok);
    if (!ok || v < min || v > max)
        return std::nullopt;
    return v;
}

std::optional<qint64> Whole(const QString& text, qint64 min, qint64 max)
{
    const QString t = text.trimmed();
    // Any decimal point is refused outright, so "12.0" is not a whole number.
    if (t.contains('.') || !kNumber.match(t).hasMatch())
        return std::nullopt;
    QString digits = t;
    digits.remove(',');
    // More than 18 digits could overflow qint64, so such a text is refused before conversion;
    // eighteen nines still fit.
    if (digits.size() > 18)
        return std::nullopt;
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    if (!ok || v < min || v > max)
        return std::nullopt;
    return v;
}

} // namespace typednumber
