#pragma once

#include <QString>

// File names of the chart's image commands. Instrument names and codes come from servers, so
// they are made safe before they become part of a file name.

// `part` with / \ : * ? " < > | and control characters replaced by '_'.
QString SafeFileNamePart(const QString& part);
// `folder` + "/" + name + "_" + code + ".BMP", name and code made safe: the file of one pane.
QString PaneImageFileName(const QString& folder, const QString& name, const QString& code);
// The same with "_ALL.BMP" in place of ".BMP": the file of the whole chart.
QString WholeImageFileName(const QString& folder, const QString& name, const QString& code);
