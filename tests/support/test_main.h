#pragma once

#include <QApplication>
#include <QTest>

#include "qt_start.h"

// QTEST_MAIN, but with Qt started as the program starts it: on the same event
// loop (Qt's own, not GLib's) and with the same display settings, so that what
// the tests see of ticks, frames and events is what the program does.
#define TURLIKON_TEST_MAIN(TestObject)            \
    int main(int argc, char** argv) {             \
        PrepareQtEnvironment();                   \
        QApplication app(argc, argv);             \
        TestObject test;                          \
        QTEST_SET_MAIN_SOURCE_PATH                \
        return QTest::qExec(&test, argc, argv);   \
    }
