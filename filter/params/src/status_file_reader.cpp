// The printer's status through the queue's status file, apart from the job
// parameters so that code drawing with the parameters alone does not need
// the common library's status-file entry points.

#include "common/status_files.h"
#include "filter/params/print_params.h"

namespace filter::params {

StatusReader statusFileReader()
{
    return [](_ZRKStatus* record, const char* queue, int16_t ioType) {
        return readZRKStatusFromDF(record, queue, ioType);
    };
}

}  // namespace filter::params
