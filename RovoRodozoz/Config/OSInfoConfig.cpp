#include "RovoRodozoz/Config/OSInfoConfig.h"

namespace RovoRodozoz {

QVariantMap OSInfoConfig::encodeWithCoder() const
{
    QVariantMap o = Platform::KeyedArchive::object(QLatin1String(className));
    RecordCoder::put(o, "appTotalSize", qulonglong(appTotalSize));
    RecordCoder::put(o, "appTotalCount", qulonglong(appTotalCount));
    RecordCoder::put(o, "x86TotalCount", qulonglong(x86TotalCount));
    RecordCoder::put(o, "leftoverCount", qulonglong(leftoverCount));
    RecordCoder::put(o, "loginOpen", loginOpen);
    RecordCoder::put(o, "keepOpen", keepOpen);
    RecordCoder::put(o, "detectionTrash", detectionTrash);
    RecordCoder::put(o, "menuPath", menuPath);
    return o;
}

OSInfoConfig OSInfoConfig::initWithCoder(const QVariantMap& coder)
{
    OSInfoConfig r;
    r.appTotalSize = RecordCoder::uint64(coder, "appTotalSize");
    r.appTotalCount = RecordCoder::uint64(coder, "appTotalCount");
    r.x86TotalCount = RecordCoder::uint64(coder, "x86TotalCount");
    r.leftoverCount = RecordCoder::uint64(coder, "leftoverCount");
    r.loginOpen = RecordCoder::boolean(coder, "loginOpen");
    r.keepOpen = RecordCoder::boolean(coder, "keepOpen");
    r.detectionTrash = RecordCoder::boolean(coder, "detectionTrash");
    r.menuPath = RecordCoder::string(coder, "menuPath");
    return r;
}

} // namespace RovoRodozoz
