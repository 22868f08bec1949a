/*
 * Ties the main window to the desktop: tray icon, taskbar button, showing and hiding, pages opened
 * through the shell, and automatic start. The start-up sequence runs ReadSavedSettings before
 * ShowOrHide, because the latter goes by the check box that the former fills from the store.
 * Button and tray handlers run through the guard, so they report a failure by throwing; clicks on
 * two labels are picked out by an event filter instead. Automatic start is changed at the desktop
 * first and recorded in the RunOne setting and the two buttons only after that succeeded.
 */
#include "uJadual.h"

#include "Shell.h"
#include "Text.h"
#include "ui_uJadual.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {

const QString kHIDE = QStringLiteral("HIDE");
const QString kRunOne = QStringLiteral("RunOne");
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
// Registering and removing share this name; after a change to it, entries made under the former
// name would no longer be found.
const QString kAutoStartValueName = QStringLiteral("Vesmora");

// The donation form of the payment service named in the settings.
QUrl donationFormAddress(const AppSettings& settings) {
    // Encoding keeps a value from breaking up the query: "A & B" becomes "A%20%26%20B", so its
    // ampersand starts no new parameter.
    auto encoded = [](const QString& value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    QString address = settings.donationPageAddress;
    // The path appended below brings its own slash, so all trailing ones go first.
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

void TfrmMain::setUpDesktop() {
    ui->BitBtn6->setIcon(QIcon(QStringLiteral(":/pictures/donate.png")));
    ui->BitBtn6->setIconSize(QSize(62, 31));
    connectClick(ui->bbtMin, &TfrmMain::bbtMinClick);
    connectClick(ui->bbtEXIT, &TfrmMain::bbtEXITClick);
    connectClick(ui->BitBtn6, &TfrmMain::BitBtn6Click);
    connectClick(ui->bbtStartUp, &TfrmMain::bbtStartUpClick);
    connectClick(ui->bbtStartUpOFF, &TfrmMain::bbtStartUpOFFClick);
    connectClick(ui->BitBtn2, &TfrmMain::BitBtn2Click);
    ui->Label4->installEventFilter(this);
    ui->Label20->installEventFilter(this);
    connect(&m_services.tray, &TrayIcon::activated, this,
            [this](TrayIcon::Click click) { m_guard([&] { trayIconActivated(click); }); });
}

void TfrmMain::ReadSavedSettings() {
    // Without a stored row the check box keeps its present state; with one, anything but "Y"
    // clears it.
    if (const auto hide = m_store.setting(kHIDE)) {
        ui->cbHide->setChecked(trimmed(*hide) == kYes);
    }
    // A missing row changes nothing, an empty one marks the first run, and "Y" or "N" picks which
    // of the two buttons is seen. Another value leaves both as they are.
    const auto runOneSetting = m_store.setting(kRunOne);
    if (!runOneSetting) {
        return;
    }
    const QString runOne = trimmed(*runOneSetting);
    if (runOne.isEmpty()) {
        // A failed first-run registration is shown and the start-up goes on; RunOne stays empty,
        // so the next start tries again.
        m_guard([this] { registerAutoStart(true); });
        return;
    }
    if (runOne == kYes) {
        ui->bbtStartUp->hide();
        ui->bbtStartUpOFF->show();
    }
    if (runOne == kNo) {
        ui->bbtStartUp->show();
        ui->bbtStartUpOFF->hide();
    }
}

void TfrmMain::AddTrayIcon() {
    // An icon shown already stays as it is.
    m_services.tray.show(QIcon(QStringLiteral(":/icons/MAINICON.png")),
                         m_guard.title().left(TrayIcon::kTipLength));
}

void TfrmMain::DropTaskbarButton() {
    // A tool window has no taskbar button.
    if (windowType() == Qt::Tool) {
        return;
    }
    // setWindowFlags hides a visible window, so its state is read beforehand and restored
    // afterwards.
    const bool visible = isVisible();
    // Only the window type is replaced; hints such as staying on top are kept.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    if (visible) {
        show();
    }
}

void TfrmMain::RemoveTrayIcon() {
    m_services.tray.hide();
}

// The check box decides, whatever the window's present state. As FormCreate runs again for a new
// day, a window opened from the tray is then hidden again if the box is ticked.
void TfrmMain::ShowOrHide() {
    if (ui->cbHide->isChecked()) {
        hide();
    } else {
        show();
    }
}

void TfrmMain::trayIconActivated(TrayIcon::Click click) {
    if (click == TrayIcon::Click::Left) {
        // Returns when the popup is closed; a failing popup leaves the window as it is.
        btnViewClick();
        hide();
    } else if (click == TrayIcon::Click::Right) {
        // show() does nothing for a window that is visible but covered, hence the raise and the
        // request for focus.
        show();
        raise();
        activateWindow();
    }
}

void TfrmMain::bbtMinClick() {
    hide();
}

void TfrmMain::bbtEXITClick() {
    // Has to be set before quit(), which asks the windows to close: until then closeEvent ignores
    // the request and merely hides the window, and the program would go on.
    m_exiting = true;
    RemoveTrayIcon();
    QCoreApplication::quit();
}

void TfrmMain::Label4DblClick() {
    // isHidden() tells the panel's own state, even while the whole window is hidden.
    ui->pnlDevelop->setVisible(ui->pnlDevelop->isHidden());
}

void TfrmMain::BitBtn6Click() {
    m_services.shell.open(donationFormAddress(m_settings));
}

void TfrmMain::Label20Click() {
    m_services.shell.open(pageUrl(m_appDir, m_settings.downloadPageAddress));
}

bool TfrmMain::desktopEventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Label4 && event->type() == QEvent::MouseButtonDblClick) {
        m_guard([this] { Label4DblClick(); });
        return true;
    }
    if (watched == ui->Label20 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A click is a release of the left button over the label that was pressed there.
        if (mouse->button() == Qt::LeftButton && ui->Label20->rect().contains(mouse->position().toPoint())) {
            m_guard([this] { Label20Click(); });
        }
        return true;
    }
    return false;
}

void TfrmMain::SetAutoStart(const QString& Command, const QString& ValueName, bool Register,
                            AutoStart::Scope scope) {
    // Command matters only for registering; removal goes by scope and name.
    if (Register) {
        m_services.autoStart.registerProgram(scope, ValueName, Command);
    } else {
        m_services.autoStart.unregisterProgram(scope, ValueName);
    }
}

// Tries the machine-wide location first. A first run that fails there tries the current user's,
// and if that fails too the error carries both reasons, joined by "; ". From the button, the first
// failure is final.
void TfrmMain::registerAutoStart(bool firstRun) {
    const QString failed = QStringLiteral("The program could not be registered to start automatically: ");
    try {
        SetAutoStart(m_programFilePath, kAutoStartValueName, true);
    } catch (const AutoStartError& machine) {
        if (!firstRun) {
            throw AutoStartError(failed + machine.message());
        }
        try {
            SetAutoStart(m_programFilePath, kAutoStartValueName, true, AutoStart::Scope::CurrentUser);
        } catch (const AutoStartError& user) {
            throw AutoStartError(failed + machine.message() + QStringLiteral("; ") + user.message());
        }
    }
    // Reached only once a registration has succeeded; a throw above leaves the setting and the
    // buttons untouched.
    saveSetting(kRunOne, kYes);
    ui->bbtStartUp->hide();
    ui->bbtStartUpOFF->show();
}

void TfrmMain::bbtStartUpClick() {
    registerAutoStart(false);
}

void TfrmMain::bbtStartUpOFFClick() {
    // The first run may have registered the program for the current user alone.
    for (const AutoStart::Scope scope : {AutoStart::Scope::Machine, AutoStart::Scope::CurrentUser}) {
        // A failure in either scope ends the loop, so RunOne and the buttons go on showing
        // automatic start as on.
        try {
            SetAutoStart(m_programFilePath, kAutoStartValueName, false, scope);
        } catch (const AutoStartError& error) {
            throw AutoStartError(
                QStringLiteral("The program could not be kept from starting automatically: ") +
                error.message());
        }
    }
    saveSetting(kRunOne, kNo);
    ui->bbtStartUp->show();
    ui->bbtStartUpOFF->hide();
}

void TfrmMain::BitBtn2Click() {
    // Saves the choice without hiding or showing the window now. A tick that is not saved gives
    // way to the stored value when ReadSavedSettings next runs.
    saveSetting(kHIDE, ui->cbHide->isChecked() ? kYes : kNo);
}

void TfrmMain::saveSetting(const QString& code, const QString& value) {
    m_store.setSetting(code, value);
}
