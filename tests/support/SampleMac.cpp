#include "support/SampleMac.h"
#include "support/MacTree.h"

namespace SampleMac {

bool build(const QString& root, const QString& user)
{
    MacTree t(root, user, false);
    if (!t.isValid())
        return false;
    t.app({QStringLiteral("Notely"), QStringLiteral("com.example.Notely")});
    return true;
}

} // namespace SampleMac
