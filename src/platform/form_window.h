#pragma once

#include <QWidget>

// The window of a form: a class of its own, so that assistive technologies
// are told it is a frame (see accessibility.cpp), not a filler.
class FormWindow : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};
