#pragma once

#include <QAccessibleWidget>

class LabelWidget;

// How assistive technologies see a label: static text whose name is its text.
class LabelAccessibility : public QAccessibleWidget {
public:
    explicit LabelAccessibility(LabelWidget* label);
    QString text(QAccessible::Text kind) const override;

    // Makes Qt's accessibility use this class for every LabelWidget.
    static void Install();
};
