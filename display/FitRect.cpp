/*
 * Computes the letterboxed position by integer arithmetic.
 */
#include "display/FitRect.h"

QRect FitRect(QSize buffer, QSize area) {
    if (buffer.isEmpty() || area.isEmpty()) return QRect();
    // For example, 640x480 into 1920x1080 gives 1440x1080, placed at (240, 0).
    const QSize fitted = buffer.scaled(area, Qt::KeepAspectRatio);
    return QRect(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2),
                 fitted);
}
