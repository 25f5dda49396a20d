#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace kwo::test {

// A control of a window or a panel, found by its object name, the name of its member there
// (NameControls); a test that asks for one that is not there, or not of that class, fails at
// once. The panels are classes without Qt's meta-object, so the class is checked by C++'s own
// dynamic_cast, never by Qt's.
template <typename T>
T* Control(const QObject* owner, const char* name) {
    for (QObject* child : owner->findChildren<QObject*>(QString::fromLatin1(name))) {
        if (auto* found = dynamic_cast<T*>(child)) {
            return found;
        }
    }
    throw std::logic_error(std::string("no control named ") + name);
}

template <typename T>
T* Control(const QObject& owner, const char* name) {
    return Control<T>(&owner, name);
}

// The window's panel (or list) of that class: it has one of each.
template <typename T>
T* PanelOf(const QObject* window) {
    for (QObject* child : window->findChildren<QObject*>()) {
        if (auto* found = dynamic_cast<T*>(child)) {
            return found;
        }
    }
    throw std::logic_error("no such panel in the window");
}

}  // namespace kwo::test
