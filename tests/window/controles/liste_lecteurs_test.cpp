// The drive selector's list: a volume by the last name of its mount point, a
// share of the desktop's GVFS folder by its share and server; a share opened
// while the window is open shows the next time the list opens.
#include "platform/lecteurs_machine_de_test.h"
#include "window/controles/TDriveComboBox.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>

namespace {

QStringList elements(const TDriveComboBox& liste) {
    QStringList textes;
    for (int i = 0; i < liste.count(); ++i) {
        textes << liste.itemText(i);
    }
    return textes;
}

TEST(ListeLecteurs, VolumesEtPartagesParLeurNom) {
    TMachineDeTest machine;
    const std::string gvfs = machine.rt() + "/gvfs";
    std::filesystem::create_directories(gvfs + "/smb-share:server=192.168.1.10,share=films");
    machine.table(ligne_mountinfo("/dev/sdb1", "/srv/nas") +
                  ligne_mountinfo("gvfsd-fuse", gvfs, "fuse.gvfsd-fuse"));

    TDriveComboBox liste(nullptr);
    EXPECT_EQ(elements(liste), (QStringList{"c: [/]", "d: [nas]", "e: [films sur 192.168.1.10]"}));

    std::filesystem::create_directories(gvfs + "/sftp:host=nas.local,user=ana");
    // As a click opens it: the list is read again.
    static_cast<QComboBox&>(liste).showPopup();
    liste.hidePopup();
    EXPECT_EQ(elements(liste),
              (QStringList{"c: [/]", "d: [nas]", "e: [films sur 192.168.1.10]", "f: [nas.local]"}));
}

} // namespace
