// backup: a copy of the catalogue elsewhere, never over a catalogue in use.
#include "app/kwoindex/Commands.h"

#include <iostream>

#include "app/kwoindex/CommandSupport.h"
#include "catalogue/file/RecordFile.h"
#include "catalogue/output/Backup.h"

namespace kwo::cli {

int Backup(const Invocation& invocation) {
    Catalogue catalogue = CatalogueAt(invocation.catalogue);
    // The catalogue is opened first, so that what fails after it is the target's.
    About(invocation.catalogue, [&catalogue] {
        RecordFile::OpenForReading(catalogue.File().Io(), catalogue.File().Path()).Close();
    });
    const std::string& target = invocation.operands[0];
    switch (About(target, [&] { return ExamineBackupTarget(catalogue, target); })) {
        case BackupTarget::IsTheCatalogue:
            std::cerr << "kwoindex: " << BackupOntoTheCatalogue << "\n";
            return 1;
        case BackupTarget::Exists:
            if (!invocation.force) {
                std::cerr << "kwoindex: The target exists; --force replaces it.\n";
                return 1;
            }
            break;
        case BackupTarget::New:
            break;
    }
    About(target, [&] { CopyCatalogue(catalogue, target); });
    return 0;
}

}  // namespace kwo::cli
