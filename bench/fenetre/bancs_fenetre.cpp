/*
 * Benchmarks timed by hand: each iteration measures wall clock and process CPU around only its
 * timed part and reports the former through `SetIterationTime`, while `TCpu` publishes the CPU
 * seconds as a counter. External commands go through `duree_commande`; the run benchmark drives a
 * `TForm1` through its buttons and stops the clock when an event filter sees the result box
 * appear. Untimed per-iteration work from a `TAvant` runs before the clock starts. The helpers at
 * the end build the folder of 100,000 files and a program file these benchmarks rely on.
 */
#include "bench/fenetre/bancs_fenetre.h"

#include "bench/fenetre/mesures.h"
#include "platform/chemins/chemins.h"
#include "window/TForm1.h"
#include "window/controles/TFileListBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

using THorloge = std::chrono::steady_clock;

// Seconds as a double, the form `SetIterationTime` takes.
double secondes(THorloge::duration duree) {
    return std::chrono::duration<double>(duree).count();
}

// Processor seconds of each iteration, kept as the counter "cpu_s": the
// benchmark library's own CPU column counts this process only, and the
// whole iteration.
class TCpu {
public:
    // The counter is written on destruction, once the benchmark loop is over, so it covers every
    // iteration; averaging over iterations gives seconds per iteration.
    explicit TCpu(benchmark::State& etat) : etat(etat) {}
    ~TCpu() {
        etat.counters["cpu_s"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    }
    void ajoute(double secondes) { total += secondes; }

private:
    benchmark::State& etat;
    double total = 0;
};

// The untimed work before an iteration; false, the benchmark failed with
// its reason, when it could not be done.
bool prepare_tour(benchmark::State& etat, const TAvant& avant) {
    // An empty `TAvant` means no preparation.
    if (!avant)
        return true;
    try {
        // Only `std::exception` is turned into a failed benchmark; anything else propagates.
        avant();
        return true;
    } catch (const std::exception& erreur) {
        etat.SkipWithError(erreur.what());
        return false;
    }
}

} // namespace

void banc_commande(benchmark::State& etat, const std::vector<std::string>& commande,
                   const TAvant& avant) {
    TCpu cpu(etat);
    for (auto _ : etat) {
        if (!prepare_tour(etat, avant))
            break;
        const TDuree duree = duree_commande(commande);
        // A negative wall clock is how `duree_commande` reports a command that could not be
        // started.
        if (duree.reel < 0) {
            etat.SkipWithError(("cannot run " + commande.front()).c_str());
            break;
        }
        // The iteration counts the command's own wall clock, not the loop's.
        etat.SetIterationTime(duree.reel);
        cpu.ajoute(duree.cpu);
    }
}

namespace {

// Notes when the result box of a run comes up, and answers it.
class TFinDeRun : public QObject {
public:
    THorloge::time_point instant{};
    double cpu = 0;
    bool vue = false;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::Show) {
            // Any message box shown counts as the end of the run: the instant and CPU are taken at
            // its show event. The accept is queued rather than called here, so the box closes once
            // the event loop reaches it after the show.
            if (auto* boite = qobject_cast<QMessageBox*>(objet)) {
                instant = THorloge::now();
                cpu = cpu_processus();
                vue = true;
                QMetaObject::invokeMethod(
                    boite, [boite] { boite->accept(); }, Qt::QueuedConnection);
            }
        }
        // The base filter lets the event go on to the box.
        return QObject::eventFilter(objet, evenement);
    }
};

// Lets the window settle: paintings and events left from before.
void laisse_reposer() {
    // Several passes, so events posted while handling earlier ones are handled too.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

void banc_find(benchmark::State& etat, const TLieux* lieux) {
    banc_commande(etat, {"find", lieux->arbre, "-printf", "%s %y %p\n"});
}

void banc_fdfind_noms(benchmark::State& etat, const TLieux* lieux) {
    banc_commande(etat, {"fdfind", "-H", "-I", ".", lieux->arbre});
}

void banc_fdfind_tailles(benchmark::State& etat, const TLieux* lieux) {
    // `-S -100g` matches every file under 100 GiB, which makes fdfind read each file's size;
    // `-j32` runs 32 threads.
    banc_commande(etat, {"fdfind", "-j32", "-S", "-100g", ".", lieux->arbre});
}

void banc_ls(benchmark::State& etat, const TLieux* lieux) {
    banc_commande(etat, {"ls", "-l", lieux->dossier});
}

void banc_plancher(benchmark::State& etat, const TLieux* lieux, TAvant avant) {
    TCpu cpu(etat);
    for (auto _ : etat) {
        if (!prepare_tour(etat, avant))
            break;
        // The CPU is read before the clock starts and after it stops, mirroring so the clock holds
        // only the walk.
        const double cpu_debut = cpu_processus();
        const THorloge::time_point debut = THorloge::now();
        const TCompteParcours compte = parcours_nu(lieux->arbre);
        etat.SetIterationTime(secondes(THorloge::now() - debut));
        cpu.ajoute(cpu_processus() - cpu_debut);
        // Compared after the clock stops, so the check is not timed.
        if (compte.entrees != lieux->compte.entrees) {
            etat.SkipWithError("the floor did not see every entry");
            break;
        }
    }
}

void banc_run_fenetre(benchmark::State& etat, TForm1* fenetre, const TLieux* lieux,
                      std::string masques, TAvant avant) {
    TFinDeRun fin;
    qApp->installEventFilter(&fin);
    // One mask plus one per ";": "*.mkv;*.avi" gives 2.
    std::int64_t nombre_masques = 1;
    for (char c : masques)
        nombre_masques += c == ';';
    // Every entry of the tree and "." and ".." of every folder, the tree's
    // own included, for each mask.
    const std::int64_t attendu =
        nombre_masques * (lieux->compte.entrees + 2 * (lieux->compte.dossiers + 1));
    double pic_mio = 0;
    {
        TCpu cpu(etat);
        for (auto _ : etat) {
            // A reset between runs: a folder processed is refused until then.
            fenetre->SpeedButton_initialisation->click();
            fenetre->FileEdit->setText(QString::fromStdString(masques));
            laisse_reposer();
            if (!prepare_tour(etat, avant))
                break;
            // Resident memory at rest is taken and the peak reset, so the peak read later is the
            // run's growth over the idle window.
            const long repos = memoire_residente_kio();
            remet_pic_memoire();
            fin.vue = false;
            const double cpu_debut = cpu_processus();
            const THorloge::time_point debut = THorloge::now();
            // `fin.vue` is read right after the click, so the run and its result box are handled
            // within it.
            fenetre->SpeedButton1->click();
            if (!fin.vue) {
                etat.SkipWithError("the run showed no result box");
                break;
            }
            // The time ends when the result box appears, not when the click returns.
            etat.SetIterationTime(secondes(fin.instant - debut));
            cpu.ajoute(fin.cpu - cpu_debut);
            // Kio over 1024 gives MiB; the largest growth over all iterations is kept.
            pic_mio = std::max(pic_mio, static_cast<double>(pic_memoire_kio() - repos) / 1024);
            // The tree holds nothing the masks list, so any file listed or a different excluded
            // count means the run did not do what is measured.
            if (fenetre->etat.nb_entrees != attendu || fenetre->etat.nb_fichiers != 0 ||
                fenetre->etat.nb_exclus != lieux->exclus) {
                etat.SkipWithError("the run did not walk the whole tree once per mask");
                break;
            }
        }
    }
    qApp->removeEventFilter(&fin);
    etat.counters["rss_peak_MiB"] = pic_mio;
}

void banc_demarrage(benchmark::State& etat, const TLieux* lieux) {
    TCpu cpu(etat);
    for (auto _ : etat) {
        const double cpu_debut = cpu_processus();
        const THorloge::time_point debut = THorloge::now();
        auto fenetre = std::make_unique<TForm1>(lieux->programme_depart);
        fenetre->show();
        // Waiting for the window to be exposed is bounded to 30 seconds.
        const THorloge::time_point limite = debut + std::chrono::seconds(30);
        while ((fenetre->windowHandle() == nullptr || !fenetre->windowHandle()->isExposed()) &&
               THorloge::now() < limite)
            QCoreApplication::processEvents();
        // Drawn once.
        QCoreApplication::processEvents();
        etat.SetIterationTime(secondes(THorloge::now() - debut));
        cpu.ajoute(cpu_processus() - cpu_debut);
        // Read before the window is destroyed; the window is torn down and settled inside the
        // loop, outside the timed part.
        const bool ouvert = fenetre->windowHandle()->isExposed();
        fenetre.reset();
        laisse_reposer();
        if (!ouvert) {
            etat.SkipWithError("the window was never shown");
            break;
        }
    }
}

void banc_liste_fichiers(benchmark::State& etat, const TLieux* lieux) {
    const std::string dossier = chemin_windows(lieux->dossier);
    TCpu cpu(etat);
    for (auto _ : etat) {
        // A fresh list each iteration, built before the clock so its construction is not timed.
        TFileListBox liste(nullptr);
        const double cpu_debut = cpu_processus();
        const THorloge::time_point debut = THorloge::now();
        liste.fixe_repertoire(dossier);
        etat.SetIterationTime(secondes(THorloge::now() - debut));
        cpu.ajoute(cpu_processus() - cpu_debut);
        if (liste.nombre_elements() != 100000) {
            etat.SkipWithError("the file list does not show the 100,000 files");
            break;
        }
    }
}

void arme_plancher(TForm1* fenetre) {
    // With the checkbox, "10" sets the size floor the header describes.
    fenetre->Edit1->setText("10");
    fenetre->CheckBox_taille_limite_inf->setChecked(true);
    laisse_reposer();
}

void prepare_dossier_100000(const std::string& hote) {
    // `i % 5` picks the extension: file 7 is "fichier 000007.mp4", six digits zero-padded; files
    // are created empty.
    static const char* const extensions[] = {".mkv", ".avi", ".mp4", ".txt", ".jpg"};
    const std::filesystem::path marque = hote + ".complet";
    // The marker is written last, so a folder whose build was cut short is made again.
    if (std::filesystem::exists(marque))
        return;
    std::filesystem::remove_all(hote);
    std::filesystem::create_directories(hote + "/sous-dossier");
    for (int i = 0; i < 100000; ++i) {
        char nom[64];
        std::snprintf(nom, sizeof nom, "/fichier %06d%s", i, extensions[i % 5]);
        std::ofstream(hote + nom);
    }
    std::ofstream{marque};
}

std::string prepare_programme(const std::string& dossier_hote, const std::string& rep) {
    std::filesystem::create_directories(dossier_hote);
    // `rep` is written with a CRLF line end; only the folder and `~korvex.rep` are created, the
    // returned program path is not.
    std::ofstream(dossier_hote + "/~korvex.rep", std::ios::binary) << rep << "\r\n";
    return chemin_windows(dossier_hote + "/korvex");
}
