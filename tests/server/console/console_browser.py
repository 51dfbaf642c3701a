"""The operator console in headless Chromium: one browser session for every check.

Reads a JSON object on standard input: base (the console's address), tls_base (the same console
with TLS), user, password, expected (figures the store must show), markup (a feedback text with
markup), shots (the folder for screenshots). Prints what failed and ends with 1, or ends with 0.
"""
import http.client
import json
import os
import ssl
import sys
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

PAGES = [('overview', '/'), ('versions', '/versions'), ('tools', '/tools'),
         ('feedback', '/feedback'), ('catalog', '/catalog')]
CHART_PAGES = {'/', '/versions', '/tools'}

config = json.load(sys.stdin)
base = config['base']
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def raw(method, url, body=None, cookie=None, source=None, context=None):
    """One request outside the browser; returns status, headers (lower-case names) and body."""
    parts = urllib.parse.urlsplit(url)
    if parts.scheme == 'https':
        connection = http.client.HTTPSConnection(parts.hostname, parts.port, context=context,
                                                 timeout=20)
    else:
        connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=20,
                                                source_address=(source, 0) if source else None)
    headers = {}
    if cookie:
        headers['Cookie'] = cookie
    if body is not None:
        headers['Content-Type'] = 'application/x-www-form-urlencoded'
    connection.request(method, parts.path + ('?' + parts.query if parts.query else ''),
                       body=body, headers=headers)
    response = connection.getresponse()
    result = (response.status, [(k.lower(), v) for k, v in response.getheaders()],
              response.read().decode('utf-8', 'replace'))
    connection.close()
    return result


def cookie_of(headers, name):
    for key, value in headers:
        if key == 'set-cookie' and value.startswith(name + '='):
            return value
    return None


def login_raw(root, user, password, source=None, context=None):
    """The login form as a script fills it: its token comes with the page and its cookie."""
    _, headers, page = raw('GET', root + '/login', source=source, context=context)
    token = page.split('name="csrf" value="')[1].split('"')[0]
    login_cookie = cookie_of(headers, 'jovra_login').split(';')[0]
    body = urllib.parse.urlencode({'csrf': token, 'user': user, 'password': password})
    return raw('POST', root + '/login', body, login_cookie, source, context)


def no_side_scroll(driver):
    return driver.execute_script(
        'return document.documentElement.scrollWidth <= document.documentElement.clientWidth')


def canvases_drawn(driver):
    """Every chart's canvas has pixels that are not transparent."""
    return driver.execute_script('''
        return [...document.querySelectorAll('canvas')].map(c => {
            const pixels = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            for (let i = 3; i < pixels.length; i += 4)
                if (pixels[i] !== 0) return true;
            return false;
        });''')


def set_width(driver, width, height):
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': width < 600})


def visit(driver, path):
    driver.get(base + path)
    if path in CHART_PAGES:
        WebDriverWait(driver, 20).until(
            lambda d: d.find_element(By.TAG_NAME, 'body').get_attribute('data-drawn'))


options = webdriver.ChromeOptions()
options.binary_location = '/usr/bin/chromium'
for argument in ['--headless=new', '--disable-gpu', '--window-size=1280,900', '--lang=zh-CN',
                 '--disable-dev-shm-usage']:
    options.add_argument(argument)
if os.geteuid() == 0:
    options.add_argument('--no-sandbox')
driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'),
                          options=options)
try:
    set_width(driver, 1280, 900)
    # A wrong password is refused with a message.
    driver.get(base + '/login')
    driver.find_element(By.NAME, 'user').send_keys(config['user'])
    driver.find_element(By.NAME, 'password').send_keys('not the password')
    driver.find_element(By.CSS_SELECTOR, 'button[type=submit]').click()
    error = WebDriverWait(driver, 20).until(lambda d: d.find_elements(By.CSS_SELECTOR, '.error'))
    check(error and '用户名或密码不正确' in error[0].text, 'a wrong password is refused')
    driver.save_screenshot(os.path.join(config['shots'], 'console-login-refused.png'))

    # Ten failures a minute from one address, then even the right password is not looked at.
    statuses = [login_raw(base, config['user'], 'guess %d' % i, source='127.0.0.2')[0]
                for i in range(10)]
    check(statuses == [401] * 10, 'ten wrong passwords are refused one by one: %s' % statuses)
    status, _, page = login_raw(base, config['user'], config['password'], source='127.0.0.2')
    check(status == 429 and '登录失败次数过多' in page, 'the eleventh attempt is limited: %d' % status)

    # The browser's own address is not limited: it signs in.
    driver.find_element(By.NAME, 'user').send_keys(config['user'])
    driver.find_element(By.NAME, 'password').send_keys(config['password'])
    driver.find_element(By.CSS_SELECTOR, 'button[type=submit]').click()
    WebDriverWait(driver, 10).until(lambda d: d.find_elements(By.ID, 'active-today'))

    session = [c for c in driver.get_cookies() if c['name'] == 'jovra_session']
    check(session and session[0]['httpOnly'] and session[0].get('sameSite') == 'Strict'
          and not session[0]['secure'], 'the session cookie is HttpOnly and SameSite=Strict')
    check('jovra_session' not in driver.execute_script('return document.cookie'),
          'scripts cannot read the session cookie')
    session_cookie = 'jovra_session=' + session[0]['value'] if session else ''

    expected = config['expected']
    for element, key in [('active-today', 'today'), ('active-7', 'days7'),
                         ('active-30', 'days30')]:
        shown = driver.find_element(By.ID, element).text
        check(shown == expected[key], '%s shows %s, reported %s' % (element, shown, expected[key]))

    for width, height, suffix in [(1280, 900, ''), (390, 844, '-phone')]:
        set_width(driver, width, height)
        for name, path in PAGES:
            visit(driver, path)
            if path in CHART_PAGES:
                check(driver.find_element(By.TAG_NAME, 'body').get_attribute('data-drawn') == '1',
                      '%s: the charts got their data' % path)
                drawn = canvases_drawn(driver)
                check(drawn and all(drawn), '%s at %d px: every chart has drawn: %s'
                      % (path, width, drawn))
            check(no_side_scroll(driver), '%s at %d px scrolls sideways' % (path, width))
            driver.save_screenshot(os.path.join(config['shots'],
                                                'console-%s%s.png' % (name, suffix)))
    set_width(driver, 1280, 900)

    reported = driver.execute_async_script('''
        const done = arguments[arguments.length - 1];
        fetch('/api/overview?days=30').then(r => r.json()).then(done);''')
    check(sum(d['count'] for d in reported['starts']) == expected['starts'],
          'the starts per day add up to the reported starts: %s' % reported['starts'])

    visit(driver, '/catalog')
    # Web entries and links have no package, so no signature.
    signatures = [td.text for td in driver.find_elements(By.CSS_SELECTOR, 'td[data-label="签名"]')
                  if td.text]
    check(len(signatures) >= 2 and all(s == '签名有效' for s in signatures),
          'the catalog shows the packages the server signed as validly signed: %s' % signatures)

    # A feedback text with markup is text: no element of it, its characters as they came.
    visit(driver, '/feedback?q=' + urllib.parse.quote('粗体'))
    check(not driver.find_elements(By.ID, 'injected'), 'feedback markup made no element')
    check(driver.execute_script('return window.injected === undefined'),
          'feedback markup ran no script')
    cells = [td.text for td in driver.find_elements(By.CSS_SELECTOR, 'td[data-label="反馈内容"]')]
    check(config['markup'] in cells, 'the feedback text is shown as it came: %s' % cells)
    status, headers, csv = raw('GET', base + '/feedback.csv', cookie=session_cookie)
    check(status == 200 and "\"'=HYPERLINK(" in csv, 'a formula in feedback is text in the CSV')

    # A POST without the session's CSRF token is refused and changes nothing.
    forged = driver.execute_async_script('''
        const done = arguments[arguments.length - 1];
        fetch('/logout', {method: 'POST', headers: {'Content-Type':
            'application/x-www-form-urlencoded'}, body: 'csrf=0'}).then(r => done(r.status));''')
    check(forged == 403, 'a POST without the CSRF token is refused: %s' % forged)
    status, headers, _ = raw('GET', base + '/', cookie=session_cookie)
    check(status == 200, 'the session outlived the forged POST')
    status, _, _ = raw('PUT', base + '/logout', body='csrf=0', cookie=session_cookie)
    check(status == 405, 'methods other than GET and POST are refused: %d' % status)
    names = {k for k, _ in headers}
    for header in ['content-security-policy', 'x-content-type-options', 'x-frame-options']:
        check(header in names, 'the page carries %s' % header)
    check(dict(headers).get('x-frame-options') == 'DENY', 'X-Frame-Options: DENY')
    check("script-src 'self'" in dict(headers).get('content-security-policy', '') and
          'unsafe-inline' not in dict(headers).get('content-security-policy', ''),
          'the policy allows no inline script')

    # Logout ends the session for the browser and for anyone who kept its cookie.
    driver.find_element(By.CSS_SELECTOR, '.logout button').click()
    WebDriverWait(driver, 10).until(lambda d: d.current_url.endswith('/login'))
    driver.get(base + '/')
    check(driver.current_url.endswith('/login'), 'after logout the overview asks for a login')
    status, headers, _ = raw('GET', base + '/', cookie=session_cookie)
    check(status == 303 and dict(headers).get('location') == '/login',
          'the old session cookie is dead: %d' % status)

    # Under TLS the session cookie is Secure.
    if config.get('tls_base'):
        context = ssl.create_default_context(cafile=config['tls_ca'])
        context.check_hostname = False
        status, headers, _ = login_raw(config['tls_base'], config['user'], config['password'],
                                       context=context)
        cookie = cookie_of(headers, 'jovra_session') or ''
        check(status == 303 and 'Secure' in cookie and 'HttpOnly' in cookie,
              'the TLS console signs in with a Secure cookie: %d %s' % (status, cookie))
finally:
    driver.quit()

for failure in failures:
    print('FAILED:', failure)
sys.exit(1 if failures else 0)
