// Draws every canvas that names a series, from the console's own API, and marks the page
// data-drawn="1" once all of them have been drawn (or data-drawn="error").
'use strict';

const dayLabel = new Intl.DateTimeFormat('zh-CN', {month: 'long', day: 'numeric'});
const numberText = new Intl.NumberFormat('zh-CN');
const palette = ['#1a77bc', '#e07b2a', '#3a9e5c', '#8a5cc2'];

function days(list, label) {
    return {
        type: 'line',
        labels: list.map(d => dayLabel.format(new Date(d.day + 'T00:00:00'))),
        sets: [[label, list.map(d => d.count)]],
    };
}

function bars(labels, sets, horizontal) {
    return {type: 'bar', labels, sets, horizontal};
}

const series = {
    starts: d => days(d.starts, '启动次数'),
    new_desktops: d => days(d.new_desktops, '新桌面'),
    versions: d => bars(d.versions.map(v => v.version),
                        [['近 7 天', d.versions.map(v => v.days7)],
                         ['近 30 天', d.versions.map(v => v.days30)]]),
    top: d => bars(d.top.map(t => t.name), [['运行次数', d.top.map(t => t.runs)]], true),
    per_day: d => days(d.per_day, '运行次数'),
};

const fetched = new Map();
function data(url) {
    if (!fetched.has(url)) {
        fetched.set(url, fetch(url, {credentials: 'same-origin'}).then(r => {
            if (!r.ok)
                throw new Error(url + ': ' + r.status);
            return r.json();
        }));
    }
    return fetched.get(url);
}

function draw(canvas, shape) {
    const horizontal = shape.horizontal === true;
    new Chart(canvas, {
        type: shape.type,
        data: {
            labels: shape.labels,
            datasets: shape.sets.map(([label, values], i) => ({
                label, data: values, borderColor: palette[i], backgroundColor: palette[i],
                tension: 0, maxBarThickness: 90, pointRadius: shape.type === 'line' && values.length > 40 ? 0 : 2,
            })),
        },
        options: {
            animation: false,
            responsive: true,
            maintainAspectRatio: false,
            indexAxis: horizontal ? 'y' : 'x',
            plugins: {
                legend: {display: shape.sets.length > 1},
                tooltip: {callbacks: {label: c => c.dataset.label + '：' + numberText.format(c.raw)}},
            },
            scales: {
                [horizontal ? 'x' : 'y']: {beginAtZero: true, ticks: {precision: 0,
                    callback: v => numberText.format(v)}},
            },
        },
    });
}

const canvases = [...document.querySelectorAll('canvas[data-series]')];
Promise.all(canvases.map(canvas => data(canvas.dataset.api).then(d => {
    draw(canvas, series[canvas.dataset.series](d));
}))).then(() => {
    document.body.dataset.drawn = '1';
}, error => {
    document.body.dataset.drawn = 'error';
    console.error(error);
});
