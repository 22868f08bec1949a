/*
 * Restores the hide checkbox from the settings table and shows or hides the window by it; the tray
 * and taskbar methods do nothing here.
 */
#include "uJadual.h"

#include "Field.h"
#include "Text.h"
#include "ui_uJadual.h"

void TfrmMain::ReadSavedSettings() {
    if (!m_tblSETINGAN.Active()) {
        m_tblSETINGAN.Open();
    }
    m_tblSETINGAN.SetIndexName(QStringLiteral("iKODE"));
    m_tblSETINGAN.First();
    // Without a HIDE row the checkbox keeps its present state.
    if (m_tblSETINGAN.FindKey(QStringLiteral("HIDE"))) {
        ui->cbHide->setChecked(trimmed(m_tblSETINGAN.FieldByName(QStringLiteral("HASIL")).AsString()) ==
                               QStringLiteral("Y"));
    }
}

void TfrmMain::AddTrayIcon() {}

void TfrmMain::DropTaskbarButton() {}

void TfrmMain::RemoveTrayIcon() {}

void TfrmMain::ShowOrHide() {
    if (ui->cbHide->isChecked()) {
        hide();
    } else {
        show();
    }
}
