#pragma once

#include "bundle/Bundle.h"

#include <QImage>
#include <QString>

// The pictures of the extra's bundle: "<name>@2x.png" drawn at twice their
// size (given a device pixel ratio of 2, so they are as large as "<name>.png"
// would be and sharp on a dense screen), else "<name>.png", else
// "<name>.tiff"; a null image when none is there.
QImage loadToDoPicture(const tovana::Bundle& bundle, const QString& name);
// The file of a picture as loadToDoPicture() finds it; empty when missing.
QString toDoPicturePath(const tovana::Bundle& bundle, const QString& name);
