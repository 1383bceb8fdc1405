#pragma once

#include <functional>
#include <ostream>
#include <string>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>

#include "testsupport.h"
