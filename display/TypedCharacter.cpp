/*
 * Turns a key press into UTF-8 text, checking for Delete first.
 */
#include "display/TypedCharacter.h"

#include <QKeyEvent>

std::string TypedCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Delete) return {};
    return event.text().toStdString();
}
