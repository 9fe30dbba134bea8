#!/usr/bin/env bash
# A single-node Slurm cluster on this machine, for the sweep tests and for
# trying `zvr sweep --engine slurm` without a real cluster.
#   scripts/slurm-local.sh start | stop | status
# start: munged, slurmctld and slurmd from Debian's packages, started by hand
#        (no service manager needed) and waited for until the node is idle.
#        Daemons that already run are used as they are and not restarted.
# stop:  ends only the daemons this script started, by the process ids it
#        wrote down when it started them.
# Needs root; as another user it runs itself through sudo.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi

state_dir=/run/zorvane-slurm-local
pid_list="$state_dir/pids"
config=/etc/slurm/slurm.conf
marker="# written by zorvane scripts/slurm-local.sh"

# True when the process with this id runs the program of this name (a
# process id alone may have been reused by now).
runs_as() {
    local pid=$1 name=$2
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ]
}

running() { pgrep -x "$1" >/dev/null; }

# The daemons write their own process id files; that id is the daemon's,
# not the id of the shell or su that started it.
remember() {
    local name=$1 pid_file=$2 tries
    for tries in $(seq 50); do
        if [ -s "$pid_file" ] && runs_as "$(cat "$pid_file")" "$name"; then
            echo "$name $(cat "$pid_file")" >> "$pid_list"
            return 0
        fi
        sleep 0.1
    done
    echo "slurm-local: $name did not start (see /var/log/slurm/ or the system log)" >&2
    return 1
}

write_config() {
    if [ -e "$config" ] && ! grep -qxF "$marker" "$config"; then
        echo "slurm-local: $config exists and was not written by this script; leaving it and the cluster alone" >&2
        exit 1
    fi
    local host
    host=$(hostname -s)
    mkdir -p /etc/slurm /var/spool/slurmctld /var/spool/slurmd /var/log/slurm
    # cgroups are not available in every sandbox or container, hence the
    # process tracking by /proc and no task plugin. `sbatch --wait` polls
    # every 2 s only while that is under a third of MinJobAge, and otherwise
    # sleeps up to 32 s between looks: a short MinJobAge keeps a waiting
    # sweep from idling half a minute after its last task.
    cat > "$config.new" <<CONF
$marker
ClusterName=local
SlurmctldHost=$host
SlurmUser=root
AuthType=auth/munge
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
StateSaveLocation=/var/spool/slurmctld
SlurmdSpoolDir=/var/spool/slurmd
SlurmctldLogFile=/var/log/slurm/slurmctld.log
SlurmdLogFile=/var/log/slurm/slurmd.log
SlurmctldPidFile=/run/slurmctld.pid
SlurmdPidFile=/run/slurmd.pid
ReturnToService=2
MinJobAge=6
JobAcctGatherType=jobacct_gather/none
NodeName=$host CPUs=$(nproc) RealMemory=2000 State=UNKNOWN
PartitionName=main Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
    mv "$config.new" "$config"
}

wait_until_idle() {
    local tries
    for tries in $(seq 60); do
        if sinfo -h -o %T 2>/dev/null | grep -qx 'idle\|mixed\|allocated'; then
            return 0
        fi
        sleep 0.5
    done
    echo "slurm-local: the node did not become ready; sinfo says:" >&2
    sinfo >&2 || true
    return 1
}

# Forgets the recorded daemons that no longer run.
prune() {
    [ -f "$pid_list" ] || return 0
    local name pid
    while read -r name pid; do
        if runs_as "$pid" "$name"; then echo "$name $pid"; fi
    done < "$pid_list" > "$pid_list.new"
    mv "$pid_list.new" "$pid_list"
}

start() {
    mkdir -p "$state_dir"
    prune
    if running munged && running slurmctld && running slurmd; then
        echo "slurm-local: munged, slurmctld and slurmd already run"
        wait_until_idle
        return
    fi
    write_config
    if ! running munged; then
        [ -f /etc/munge/munge.key ] || mungekey --create
        chown munge:munge /etc/munge/munge.key
        mkdir -p /run/munge && chown munge:munge /run/munge
        su -s /bin/sh munge -c /usr/sbin/munged
        remember munged /run/munge/munged.pid
    fi
    if ! running slurmctld; then
        /usr/sbin/slurmctld
        remember slurmctld /run/slurmctld.pid
    fi
    if ! running slurmd; then
        /usr/sbin/slurmd
        remember slurmd /run/slurmd.pid
    fi
    wait_until_idle
    echo "slurm-local: started (process ids in $pid_list)"
}

stop() {
    if [ ! -f "$pid_list" ]; then
        echo "slurm-local: nothing to stop (no daemons started by this script)"
        return
    fi
    local name pid tries
    # The compute daemon first, the authentication daemon last, so that
    # none of them loses the one it talks to while still busy.
    for name in slurmd slurmctld munged; do
        while read -r entry_name pid; do
            [ "$entry_name" = "$name" ] || continue
            if runs_as "$pid" "$name"; then
                kill "$pid"
                for tries in $(seq 50); do
                    runs_as "$pid" "$name" || break
                    sleep 0.1
                done
            fi
        done < "$pid_list"
    done
    rm -f "$pid_list"
    echo "slurm-local: stopped"
}

case "${1:-}" in
    start) start ;;
    stop) stop ;;
    status) sinfo ;;
    *) echo "usage: $0 start|stop|status" >&2; exit 2 ;;
esac
