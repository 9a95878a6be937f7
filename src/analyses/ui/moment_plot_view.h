#pragma once
// Draws the analysis page's moment plot on a canvas, and saves one image per
// plot choice for the results export.
#include <QString>
#include <QStringList>

#include "analyses/moment_plots.h"

namespace plots {
class MplCanvas;
}

namespace analyses_ui {

// Redraws `plot3` for the choice `value`: axis titles, cleared plot, then the
// series.  A choice that does not apply leaves the canvas untouched.  Never
// throws; returns whether the canvas was redrawn.
bool update_plot_3(plots::MplCanvas &plot3, const QString &value,
                   const analyses::MomentInputs &inputs);

// Draws each choice in turn and saves the figure as "plot3_" + choice + ".png"
// in `folder`, then draws `current` again.  Returns the files written; a file
// that cannot be written is logged and left out.
QStringList export_moment_plots(plots::MplCanvas &plot3, const QStringList &choices,
                                const QString &current, const QString &folder,
                                const analyses::MomentInputs &inputs);

}  // namespace analyses_ui
