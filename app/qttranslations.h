#pragma once

#include <memory>
#include <vector>

#include <QLocale>

class QTranslator;

// Qt's own texts in Chinese while the object lives: standard buttons (确定, 是, 否, 取消), file
// dialogs and the web panel's pages, from the zh_CN catalogues of Qt's translations folder.
// A catalogue that is missing leaves those texts in English.
class QtChineseTexts {
public:
    QtChineseTexts();
    ~QtChineseTexts();
    QtChineseTexts(const QtChineseTexts&) = delete;
    QtChineseTexts& operator=(const QtChineseTexts&) = delete;

    // How many catalogues were installed; 0 when Qt's translations are not installed.
    int Installed() const { return static_cast<int>(m_translators.size()); }

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    // The default locale before the object, given back at its end.
    QLocale m_previousLocale;
};
