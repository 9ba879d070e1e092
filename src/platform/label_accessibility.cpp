/*
 * Gives Qt's accessibility a factory that wraps each LabelWidget it is asked about, so that the
 * label's text is read out as its name.
 */
#include "label_accessibility.h"

#include "label_widget.h"

LabelAccessibility::LabelAccessibility(LabelWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

QString LabelAccessibility::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name) return static_cast<const LabelWidget*>(widget())->Text();
    return QAccessibleWidget::text(kind);
}

void LabelAccessibility::Install() {
    // The static's initializer runs once, so repeated calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            auto* label = dynamic_cast<LabelWidget*>(object);
            return label ? new LabelAccessibility(label) : nullptr;
        });
        return true;
    }();
    (void)installed;
}
