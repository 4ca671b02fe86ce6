#pragma once
// A D-Bus structure "(...)" written and read field by field, in order, for the QDBusArgument
// operators of the program's own structure types.

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QList>

namespace kel::dbus {

template <typename... Fields>
QDBusArgument& writeStructure(QDBusArgument& out, const Fields&... fields)
{
    out.beginStructure();
    (out << ... << fields);
    out.endStructure();
    return out;
}

template <typename... Fields>
const QDBusArgument& readStructure(const QDBusArgument& in, Fields&... fields)
{
    in.beginStructure();
    (in >> ... >> fields);
    in.endStructure();
    return in;
}

// Makes a structure, and an array of it "a(...)", known to QtDBus for sending and receiving.
template <typename Structure>
void registerStructureAndArray()
{
    qDBusRegisterMetaType<Structure>();
    qDBusRegisterMetaType<QList<Structure>>();
}

} // namespace kel::dbus
