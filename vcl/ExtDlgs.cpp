#include "ExtDlgs.h"

#include "QtText.h"

#include <QFileDialog>

bool TOpenPictureDialog::Execute() {
    const QString name = QFileDialog::getOpenFileName(nullptr, QString(), ToQString(fileName_));
    if (name.isEmpty()) return false;
    fileName_ = FromQString(name);
    return true;
}
