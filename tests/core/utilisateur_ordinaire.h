#pragma once
// Permission checks prove nothing as root, who may read and write anything, and CI runs as root.
// These helpers run such checks in a child process as an ordinary user instead.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>
#include <sys/types.h>

// Whether an ordinary user can run the checks: the current user when not root; as root, "nobody".
// Otherwise `raison` says why not, for GTEST_SKIP.
bool utilisateurOrdinaireDisponible(std::string* raison);

// Runs f in a child process as that user, in a fresh folder that the user owns (removed afterwards).
// The child's failed expectations are printed as usual and make the result a failure.
::testing::AssertionResult commeUtilisateurOrdinaire(const std::function<void(const QString& dossier)>& f);

// An account that a child process of root can become.
struct Compte {
    uid_t uid = 0;
    gid_t gid = 0;
};

// Two ordinary accounts with no group in common, as two pupils sharing a folder: "nobody", and the
// user and group numbers just below its own. Only root can become them; otherwise `raison` says why
// not, for GTEST_SKIP.
bool deuxComptesOrdinaires(Compte& premier, Compte& second, std::string* raison);

// Becomes that account, with no other group: in a child process, as there is no way back.
bool devenir(const Compte& compte);
