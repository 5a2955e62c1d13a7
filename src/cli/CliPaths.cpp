#include "cli/CliPaths.h"

#include "data/CursorStore.h"
#include "shell/AppState.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cli {

void applyConfigDirFromEnvironment()
{
    const QString dir = qEnvironmentVariable("SEBESTOY_CONFIG_DIR");
    if (!dir.isEmpty())
        shell::setSettingsFolder(dir);
}

QString absoluteDataRoot(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void readPathsForCli(const QString &dataRoot)
{
    using namespace shell;
    const AppState defaults;
    AppState &st = appState();
    // Exactly the program's reading: a stored value wins, even an empty one, so that the
    // files land where the program will look for them.
    auto get = [](int code, const QString &key, const QString &def) { return Param_Get(code, key, def); };

    st.dataRoot = absoluteDataRoot(dataRoot);
    st.dbSubfolder = get(SectionData, u"Dir_of_Base"_s, defaults.dbSubfolder);
    st.templatesFolder = get(SectionDocuments, u"Shablon_Folder"_s, defaults.templatesFolder);
    st.blBaseFile = get(SectionBl, u"NameBlBase"_s, defaults.blBaseFile);
    st.blBasesTable = get(SectionBl, u"Table_Bl_Bases"_s, defaults.blBasesTable);
    st.mainBaseFile = get(SectionCalc, u"NameBase"_s, defaults.mainBaseFile);
    st.suppliersTable = get(SectionCalc, u"Table_Client"_s, defaults.suppliersTable);
    st.prodBaseFile = get(SectionProd, u"dbProd"_s, defaults.prodBaseFile);
    st.productsTable = get(SectionProd, u"tbProd"_s, defaults.productsTable);
    st.priceTable = get(SectionProd, u"tbProdCalc"_s, defaults.priceTable);
    st.realTable = get(SectionProd, u"tbReal"_s, defaults.realTable);
    st.naklTable = get(SectionProd, u"tbNakl"_s, defaults.naklTable);
    st.menuTable = get(SectionProd, u"tbMenu"_s, defaults.menuTable);
    st.ediTable = get(SectionProd, u"tbEDI"_s, defaults.ediTable);
}

data::DataRoot dataRootOfAppState()
{
    return data::appStateDataRoot();
}

} // namespace cli
