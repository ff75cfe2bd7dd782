#pragma once
#include <QMap>
#include <QString>

// One message of the local server's protocol: a name and a dictionary of texts.
struct Message {
    QString name;
    QMap<QString, QString> parms;
};
