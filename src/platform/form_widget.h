#pragma once

#include <QWidget>
#include <functional>

// The window of a TForm; tells it when the user closes it.
class FormWidget : public QWidget {
public:
    std::function<void()> closed;

protected:
    void closeEvent(QCloseEvent* event) override;
};
