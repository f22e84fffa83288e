#pragma once

#include "FrmLotto.h"
#include "RecordingPrintDevice.h"
#include "SeededRandomSource.h"

#include <QLabel>
#include <QTest>

#include <memory>

namespace pelmora::test {

// One window with a repeatable random source and a print device that keeps its jobs.
struct WindowFixture {
    SeededRandomSource random;
    RecordingPrintDevice printer;
    FrmLotto window { random, printer };

    template<typename Control = QWidget>
    Control &control(const char *name)
    {
        auto *found = window.findChild<Control *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control named %s", name);
        return *found;
    }

    // The result board's lines that exist, in index order.
    QList<const QLabel *> lines() const
    {
        QList<const QLabel *> found;
        for (qint16 index = 0;; ++index) {
            const auto *label
                = window.findChild<const QLabel *>(QStringLiteral("lblSet_%1").arg(index));
            if (!label)
                return found;
            found.append(label);
        }
    }

    bool showAndActivate()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace pelmora::test
