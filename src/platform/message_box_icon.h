#pragma once

#include <QMessageBox>
#include <QPixmap>

// The icons of our message boxes, drawn here: Qt takes them from the
// desktop's icon theme, and a bare desktop has none.
QPixmap MessageBoxIcon(QMessageBox::Icon icon, qreal devicePixelRatio);
