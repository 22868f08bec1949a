#include "SettingsPanel.h"

#include "AppSettings.h"
#include "HandlerGuard.h"
#include "PageAddress.h"
#include "Shell.h"
#include "Text.h"
#include "TimetableStore.h"
#include "ui_MainWindow.h"

namespace {

const QString kHIDE = QStringLiteral("HIDE");
const QString kRunOne = QStringLiteral("RunOne");
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
// Registering and unregistering both name the entry by this value, so entries made under one name
// are not reached after it is changed.
const QString kAutoStartValueName = QStringLiteral("Vesmora");

// The donation form of the payment service named in the settings.
QUrl donationFormAddress(const AppSettings& settings) {
    // Encoding keeps a reserved character in a value from splitting the query: "a&b" goes in as
    // "a%26b".
    auto encoded = [](const QString& value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    QString address = settings.donationPageAddress;
    // The path added below begins with a slash, so the slashes at the end of the configured
    // address go first.
    while (address.endsWith(QLatin1Char('/'))) {
        address.chop(1);
    }
    // The last two values are kept percent-encoded, as the form has always been sent.
    const QString query = QStringLiteral("cmd=_donations&business=") + encoded(settings.donationRecipient) +
                          QStringLiteral("&item_name=") + encoded(settings.donationItem) +
                          QStringLiteral("&no_shipping=0&no_note=1&tax=0&currency_code=USD&lc=ID"
                                         "&bn=PP%2dDonationsBF&charset=UTF%2d8");
    return QUrl(address + QStringLiteral("/cgi-bin/webscr?") + query);
}

} // namespace

SettingsPanel::SettingsPanel(Ui::MainWindow& ui, TimetableStore& store, AutoStart& autoStart, Shell& shell,
                             const AppSettings& settings, QString programFilePath, const HandlerGuard& guard,
                             QObject* parent)
    : QObject(parent), ui(ui), m_store(store), m_autoStart(autoStart), m_shell(shell), m_settings(settings),
      m_programFilePath(std::move(programFilePath)), m_guard(guard) {
    ui.BitBtn6->setIcon(QIcon(QStringLiteral(":/pictures/donate.png")));
    ui.BitBtn6->setIconSize(QSize(62, 31));
    connect(ui.cbHide, &QCheckBox::toggled, this, [this](bool checked) { m_hideAtStart = checked; });
}

void SettingsPanel::readSavedSettings() {
    if (const auto hide = m_store.setting(kHIDE)) {
        m_hideAtStart = trimmed(*hide) == kYes;
        ui.cbHide->setChecked(m_hideAtStart);
    }
    const auto runOneSetting = m_store.setting(kRunOne);
    const QString runOne = runOneSetting ? trimmed(*runOneSetting) : QString();
    m_runAtStart = !runOneSetting     ? RunAtStart::Missing
                   : runOne.isEmpty() ? RunAtStart::Undecided
                   : runOne == kYes   ? RunAtStart::Registered
                   : runOne == kNo    ? RunAtStart::Released
                                      : RunAtStart::Other;
    if (m_runAtStart == RunAtStart::Undecided) {
        // A failed first-run registration is told without waiting for anyone, so that the day's first
        // ring is not held; RunOne stays empty, so the next start tries again.
        m_guard.noticing()([this] { registerAutoStart(true); });
        return;
    }
    showRunAtStart();
}

void SettingsPanel::showRunAtStart() {
    if (m_runAtStart == RunAtStart::Registered || m_runAtStart == RunAtStart::Released) {
        ui.bbtStartUp->setVisible(m_runAtStart == RunAtStart::Released);
        ui.bbtStartUpOFF->setVisible(m_runAtStart == RunAtStart::Registered);
    }
}

void SettingsPanel::setAutoStart(bool registered, AutoStart::Scope scope) {
    if (registered) {
        m_autoStart.registerProgram(scope, kAutoStartValueName, m_programFilePath);
    } else {
        m_autoStart.unregisterProgram(scope, kAutoStartValueName);
    }
}

void SettingsPanel::registerAutoStart(bool firstRun) {
    const QString failed = tr("The program could not be registered to start automatically: ");
    try {
        setAutoStart(true, m_userAutoStartOnly ? AutoStart::Scope::CurrentUser : AutoStart::Scope::Machine);
    } catch (const AutoStartError& machine) {
        if (m_userAutoStartOnly) {
            throw AutoStartError(failed + machine.message());
        }
        if (!firstRun) {
            throw AutoStartError(failed + machine.message());
        }
        try {
            setAutoStart(true, AutoStart::Scope::CurrentUser);
        } catch (const AutoStartError& user) {
            throw AutoStartError(failed + machine.message() + QStringLiteral("; ") + user.message());
        }
    }
    saveSetting(kRunOne, kYes);
    m_runAtStart = RunAtStart::Registered;
    showRunAtStart();
}

void SettingsPanel::unregisterAutoStart() {
    // The first run may have registered the program for the current user alone.
    for (const AutoStart::Scope scope : {AutoStart::Scope::Machine, AutoStart::Scope::CurrentUser}) {
        if (m_userAutoStartOnly && scope == AutoStart::Scope::Machine) {
            continue;
        }
        try {
            setAutoStart(false, scope);
        } catch (const AutoStartError& error) {
            throw AutoStartError(tr("The program could not be kept from starting automatically: ") +
                                 error.message());
        }
    }
    saveSetting(kRunOne, kNo);
    m_runAtStart = RunAtStart::Released;
    showRunAtStart();
}

void SettingsPanel::saveSettings() {
    saveSetting(kHIDE, m_hideAtStart ? kYes : kNo);
}

void SettingsPanel::saveSetting(const QString& code, const QString& value) {
    m_store.setSetting(code, value);
}

void SettingsPanel::openDonationForm() {
    m_shell.open(donationFormAddress(m_settings));
}

// The folder is empty until setProgramFolder is called.
void SettingsPanel::openDownloadPage() {
    m_shell.open(pageUrl(m_folder, m_settings.downloadPageAddress));
}
