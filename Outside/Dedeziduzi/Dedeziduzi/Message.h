#pragma once
#include <QString>
#include <QVariantMap>

// One message of the local socket protocol: its name and its parameters.
struct Message {
    QString name;
    QVariantMap params;
};
