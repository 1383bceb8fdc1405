// The indicator tab bar and the board's tab strip: what a press on either does, and the
// indicator templates the tab bar saves and applies.
#include <QInputDialog>

#include "chart/dialogs/zhibiaomb.h"
#include "chart/gp.h"
#include "chart/modalrunner.h"
#include "chart/tabbar.h"
#include "chart/templatelist.h"
#include "platform/delphi.h"
#include "platform/stringlist.h"

namespace {

const QString kIndicatorsTab = QStringLiteral("指标");
const QString kTemplatesTab = QStringLiteral("模板");
const QString kManageTab = QStringLiteral("管理");
const QString kSaveAsTab = QStringLiteral("另存");
const QString kIndicatorMode = QStringLiteral("b");
const QString kTemplateMode = QStringLiteral("m");
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

void TGP::BoardTabPress(int x) {
    if (BoardTabWidth <= 0)
        return;
    const int offset = x - (width() - BoradWidth);
    if (offset < 0)
        return;
    const int i = offset / BoardTabWidth;
    if (i >= static_cast<int>(BoardTabNames.size()))
        return;
    BoardTab = BoardTabNames[static_cast<size_t>(i)];
    Paint();
}

void TGP::TabBarPress(int x) {
    if (!ShowTab || ShowFs)
        return;
    const int tab = TabIndexAt(TabWidths, TabList.Count(), x);
    if (tab < 0)
        return;
    const QString text = TabList[tab];
    if (text == kTemplatesTab) {
        ShowTemplateTabs();
        return;
    }
    if (text == kIndicatorsTab) {
        TabList.SetText(IndicatorTabText);
        TabMode = kIndicatorMode;
        Paint();
        return;
    }
    if (TabMode == kIndicatorMode) {
        // The price window keeps its formula: with it selected the last window takes the tab.
        const int window = SelectedWindow == 0 ? TechWindows - 1 : SelectedWindow;
        if (window >= 0 && window < MaxWindows &&
            LoadFormulaIntoPane(Panes[static_cast<size_t>(window)].get(), text))
            Paint();
        return;
    }
    if (text == kManageTab)
        ManageTemplates();
    else if (text == kSaveAsTab)
        SaveTemplateAs();
    else
        ApplyTemplate(text);
}

void TGP::ShowTemplateTabs() {
    const TemplateFile file = ReadTemplateFile();
    TemplateTabText.clear();
    for (const QString& fixed : {kIndicatorsTab, kTemplatesTab, kManageTab, kSaveAsTab})
        TemplateTabText += fixed + kCrLf;
    for (const QString& name : TemplateNames(file.Text))
        TemplateTabText += name + kCrLf;
    TabList.SetText(TemplateTabText);
    TabMode = kTemplateMode;
    Paint();
}

void TGP::ApplyTemplate(const QString& name) {
    const std::optional<TemplatePlan> plan = FindTemplate(ReadTemplateFile().Text, name);
    if (!plan)
        return;
    for (int k = 0; k < plan->Names.size() && k < MaxWindows; ++k)
        LoadFormulaIntoPane(Panes[static_cast<size_t>(k)].get(), plan->Names[k]);
    const int before = TechWindows;
    SetTechWindows(plan->Windows);
    // The setter repaints only when the count changes; the new formulas show either way.
    if (TechWindows == before)
        Paint();
}

void TGP::SaveTemplateAs() {
    QInputDialog ask(this);
    ask.setWindowTitle(QStringLiteral("另存指标模板"));
    ask.setLabelText(QStringLiteral("指标模板名称"));
    ask.setTextValue(QString());
    if (ExecModal(ask) != QDialog::Accepted)
        return;
    const QString name = TrimBlanks(ask.textValue());
    if (!IsTemplateName(name))
        return;
    const TemplateFile file = ReadTemplateFile();
    // A list that exists but cannot be read is the user's work: it is never replaced.
    if (file.State == TemplateFileState::Unreadable)
        return;
    TabList.SetText(TemplateTabText + name + kCrLf);
    QStringList techNames;
    for (int i = 0; i < TechWindows && i < MaxWindows; ++i)
        techNames.append(Panes[static_cast<size_t>(i)]->TechName);
    // A failed write is not reported; the list keeps its previous content.
    WriteTemplateFile(AppendTemplateLine(file.Text, TemplateLine(name, techNames)));
    Paint();
}

void TGP::ManageTemplates() {
    Tfzhibiaomb manager(this);
    ExecModal(manager);
    Paint();
}
