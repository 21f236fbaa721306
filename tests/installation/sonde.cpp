// A Qt plugin that the installed program loads when asked through
// QT_QPA_GENERIC_PLUGINS, without a line of test code in the program: once
// the main window shows, it writes the window's title, its icon and the
// current-folder captions to the standard output; once the window system
// has the window on screen (exposed: on Wayland, once the compositor has
// configured it), it writes the platform, saves a picture of the window when
// KORVEX_SONDE_IMAGE names a file, then asks the program to end as Quit
// does.
#include <QApplication>
#include <QGenericPlugin>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

#include <cstdio>

class TSonde : public QObject {
public:
    explicit TSonde(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (form == nullptr && evenement->type() == QEvent::Show && objet->isWidgetType()) {
            auto* fenetre = static_cast<QWidget*>(objet);
            if (fenetre->isWindow() && fenetre->objectName() == QLatin1String("Form1")) {
                form = fenetre;
                ecrit("titre", fenetre->windowTitle());
                const QIcon icone = fenetre->windowIcon();
                const QSize taille = icone.pixmap(QSize(64, 64)).size();
                ecrit("icone",
                      icone.isNull()
                          ? QStringLiteral("(nulle)")
                          : QStringLiteral("%1x%2").arg(taille.width()).arg(taille.height()));
                for (const char* nom : {"Label1", "Label9"}) {
                    const auto* label = fenetre->findChild<QLabel*>(QLatin1String(nom));
                    ecrit(nom, label != nullptr ? label->text() : QStringLiteral("(absent)"));
                }
                std::fflush(stdout);
            }
        }
        if (form != nullptr && !expose && evenement->type() == QEvent::Expose &&
            objet == form->windowHandle() && form->windowHandle()->isExposed()) {
            expose = true;
            ecrit("plateforme", QGuiApplication::platformName());
            std::fflush(stdout);
            // Once the events of the showing have run: the picture, when
            // one is asked for, then the end.
            QWidget* fenetre = form;
            QMetaObject::invokeMethod(
                qApp,
                [fenetre] {
                    const QString image = qEnvironmentVariable("KORVEX_SONDE_IMAGE");
                    if (!image.isEmpty() && !fenetre->grab().save(image, "PNG")) {
                        std::printf("image=échec\n");
                    }
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(objet, evenement);
    }

private:
    static void ecrit(const char* cle, const QString& valeur) {
        std::printf("%s=%s\n", cle, valeur.toUtf8().constData());
    }
    QWidget* form = nullptr;
    bool expose = false;
};

class TPluginSonde : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "sonde.json")
public:
    QObject* create(const QString& cle, const QString&) override {
        if (cle.compare(QLatin1String("sondekorvex"), Qt::CaseInsensitive) != 0) {
            return nullptr;
        }
        // No parent: the application deletes what generic plugins create.
        auto* sonde = new TSonde(nullptr);
        qApp->installEventFilter(sonde);
        return sonde;
    }
};

#include "sonde.moc"
