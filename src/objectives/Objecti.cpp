/*
 * Copies the four constructor arguments into the fields as given, without checking type or name.
 */
#include "objectives/Objecti.h"

namespace objectives {

Objecti::Objecti(const QString &name_, const QString &type_, const QString &comments_,
                 const Json &parameters_)
    : name(name_), type(type_), comments(comments_), parameters(parameters_) {}

}  // namespace objectives
