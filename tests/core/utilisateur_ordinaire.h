#pragma once
// Permission checks prove nothing as root, who may read and write anything, and CI runs as root.
// These helpers run such checks in a child process as an ordinary user instead.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>

// Whether an ordinary user can run the checks: the current user when not root; as root, "nobody".
// Otherwise `raison` says why not, for GTEST_SKIP.
bool utilisateurOrdinaireDisponible(std::string* raison);

// Runs f in a child process as that user, in a fresh folder that the user owns (removed afterwards).
// The child's failed expectations are printed as usual and make the result a failure.
::testing::AssertionResult commeUtilisateurOrdinaire(const std::function<void(const QString& dossier)>& f);
