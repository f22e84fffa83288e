#include "Accessibility.h"

#include "CountBox.h"
#include "GameChoiceGroup.h"
#include "ResultReader.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace pelmora {

namespace {

// Qt's accessibility cache owns the interfaces made here.
QAccessibleInterface *accessibleRoleFor(const QString & /*className*/, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (qobject_cast<GameChoiceGroup *>(object))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (qobject_cast<CountBox *>(object) || qobject_cast<ResultReader *>(object))
        return new QAccessibleWidget(widget, QAccessible::StaticText);
    return nullptr;
}

} // namespace

void installAccessibleRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleRoleFor);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace pelmora
