#pragma once

#include <QString>

// Window messages registered by name: the same name gives the same event type for the life of
// the process, a new name a type no other name has.
int RegisterWindowMessage(const QString& name);
