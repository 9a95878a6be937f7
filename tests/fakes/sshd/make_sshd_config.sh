#!/bin/bash
# Prepares a throw-away OpenSSH server for the cluster tests in folder $1,
# listening on 127.0.0.1 port $2: a host key, a user key that the server
# accepts ("id_user") and one that it refuses ("id_stranger"), the server's
# configuration and a client configuration for "127.0.0.1".
set -e
dir=$1
port=$2
mkdir -p "$dir"
chmod 700 "$dir"
rm -f "$dir"/ssh_host_ed25519_key* "$dir"/id_user* "$dir"/id_stranger*
ssh-keygen -q -t ed25519 -N '' -f "$dir/ssh_host_ed25519_key"
ssh-keygen -q -t ed25519 -N '' -f "$dir/id_user"
ssh-keygen -q -t ed25519 -N '' -f "$dir/id_stranger"
cp "$dir/id_user.pub" "$dir/authorized_keys"
chmod 600 "$dir/authorized_keys"
cat > "$dir/sshd_config" <<CONF
ListenAddress 127.0.0.1
Port $port
HostKey $dir/ssh_host_ed25519_key
PidFile $dir/sshd.pid
AuthorizedKeysFile $dir/authorized_keys
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
StrictModes no
LogLevel ERROR
MaxStartups 100
MaxSessions 100
CONF
cat > "$dir/ssh_config" <<CONF
Host 127.0.0.1
  Port $port
  IdentityFile $dir/id_user
  IdentitiesOnly yes
  UserKnownHostsFile $dir/known_hosts
  LogLevel ERROR
CONF
