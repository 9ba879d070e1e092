#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

// What a TLabel shows: opaque, one line, aligned left and top.
class LabelWidget : public QWidget {
public:
    LabelWidget();

    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    void SetColors(QColor background, QColor foreground);
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString text_;
    QColor background_;
    QColor foreground_;
    bool pressed_ = false;
};
