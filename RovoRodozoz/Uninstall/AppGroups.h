#pragma once
#include <QList>

#include <memory>

class AppEntity;
class BaseNode;

namespace RovoRodozoz::AppGroups {

// Letter groups of applications for the name view: one group per initial
// "A" to "Z" that occurs, then "#" for the rest. A name that begins with a
// CJK ideograph files under the initial of its pinyin reading; a blank name
// files nowhere. A group is a plain BaseNode whose name is its letter and whose
// children are its applications in the locale's name order; the records are
// shared, not copied, and not given the group as parent.
QList<std::shared_ptr<BaseNode>> groupAppsWithPinYinFirstLetterFormat(const QList<std::shared_ptr<AppEntity>>& apps);

// The group letter of a name ("A" to "Z", "#"), or a null text for a blank name.
QString groupKey(const QString& displayName);

} // namespace RovoRodozoz::AppGroups
