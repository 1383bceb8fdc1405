#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// "qt" gathers the catalogues of Qt's base modules; the web engine's texts come apart.
const char* const kCatalogues[] = {"qt", "qtwebengine"};

} // namespace

QtChineseTexts::QtChineseTexts() {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : kCatalogues) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"),
                             folder) &&
            QCoreApplication::installTranslator(translator.get()))
            m_translators.push_back(std::move(translator));
    }
    // The web engine takes the language of its own pages from the default locale.
    QLocale::setDefault(chinese);
}

QtChineseTexts::~QtChineseTexts() {
    QLocale::setDefault(m_previousLocale);
    for (const auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}
